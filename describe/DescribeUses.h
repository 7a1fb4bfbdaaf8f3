// SPDX-License-Identifier: Apache-2.0
#pragma once
// The three uses of Describe. Each throws a Failure when it cannot complete, having
// written nothing; on success it prints a line for every file it wrote.
#include <string>
#include <vector>

namespace describe_uses {

// Writes the XML Schema of the documents that the description's programs write and read.
void writeSchema(const std::string& descriptionPath, const std::string& schemaPath);

// Writes a CSV description from a sample with a header line, and its schema beside it
// (the description's name with ".xsd"), which the description names.
void describeCsv(const std::string& samplePath, const std::string& descriptionPath);

// Writes, for every kind of transaction set in the interchanges, a description under the
// name Vastrin opens in the directory (a prefix, as Vastrin takes it), and its schema
// beside it; a kind whose description exists is left alone and named in a line.
void describeX12(const std::string& directory, const std::vector<std::string>& interchanges);

}  // namespace describe_uses
