// SPDX-License-Identifier: Apache-2.0
#include "describe/DescribeUses.h"

#include <filesystem>

#include "common/Failure.h"
#include "describe/DescriptionSchema.h"
#include "describe/OutputFiles.h"
#include "description/FileDescription.h"

namespace describe_uses {

namespace {

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

void writeSchema(const std::string& descriptionPath, const std::string& schemaPath) {
    FileDescription description;
    description.load(descriptionPath);
    DescriptionSchema schema(description);
    OutputFiles files;
    files.addInput(descriptionPath);
    files.add(schemaPath, schema.text(fileName(descriptionPath)), true, "Schema");
    files.writeAll();
}

void describeCsv(const std::string&, const std::string&) { fail("Error - not yet"); }
void describeX12(const std::string&, const std::vector<std::string>&) { fail("Error - not yet"); }

}  // namespace describe_uses
