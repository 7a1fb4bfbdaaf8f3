// SPDX-License-Identifier: Apache-2.0
#include "describe/OwnSchema.h"

#include "describe/XmlComment.h"
#include "xml/SchemaLookup.h"
#include "xml/XmlText.h"

std::string ownFileDescriptionSchema() {
    const std::string& directory = xmlsupport::installedSchemaDirectory();
    return (directory.empty() ? std::string("/usr/share/tavconv/schemas/") : directory) + "FileDescription.xsd";
}

std::string descriptionStart(std::string_view root, std::string_view comment) {
    const std::string margin(root.size() + 2, ' ');
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xmlComment(comment, 0) + "<" + std::string(root) +
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n" + margin + "xsi:noNamespaceSchemaLocation=\"" +
           xmltext::attributeValue(ownFileDescriptionSchema()) + "\">\n";
}
