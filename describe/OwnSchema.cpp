// SPDX-License-Identifier: Apache-2.0
#include "describe/OwnSchema.h"

#include "common/SchemaValidation.h"

std::string ownFileDescriptionSchema() {
    const std::string& directory = xmlsupport::installedSchemaDirectory();
    return (directory.empty() ? std::string("/usr/share/tavconv/schemas/") : directory) + "FileDescription.xsd";
}
