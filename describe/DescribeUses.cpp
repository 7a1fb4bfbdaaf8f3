// SPDX-License-Identifier: Apache-2.0
#include "describe/DescribeUses.h"

#include <filesystem>

#include "describe/CsvDescriber.h"
#include "describe/CsvSample.h"
#include "describe/DescriptionSchema.h"
#include "describe/OutputFiles.h"
#include "describe/X12Describer.h"
#include "describe/X12Sample.h"
#include "descriptions/FileDescription.h"
#include "failure/Console.h"
#include "failure/Failure.h"
#include "io/Paths.h"
#include "text/PrintableText.h"
#include "xml/SchemaLookup.h"
#include "xml/XmlDocument.h"

namespace describe_uses {

namespace {

// Turns descriptions and samples into files on disk. Each use first makes all its texts in memory,
// registers inputs and outputs with one OutputFiles, and calls writeAll as its last step, so a
// failure while making a text comes before any writing. The two uses that make descriptions pass
// each text through schemaFor, which validates it and derives the schema from it, while
// writeSchema starts from a description that exists as a file.
std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The schema written beside a description: its path with ".xsd".
std::string schemaPathBeside(const std::string& descriptionPath) {
    return std::filesystem::path(descriptionPath).replace_extension(".xsd").string();
}

// The schema of a description made here, which is checked against FileDescription.xsd
// first, as every program that reads it will check it.
std::string schemaFor(const std::string& descriptionText, const std::string& descriptionPath) {
    XmlDocument document;
    const std::string& schemas = xmlsupport::installedSchemaDirectory();
    // The directory is joined without a separator, so it has to end with one. The substitute is
    // set before loading, so that it is in place for both parsing and validation.
    if (!schemas.empty()) document.setSchemaSubstitute("FileDescription.xsd", schemas + "FileDescription.xsd");
    const bool loaded = document.loadMemory(descriptionText, descriptionPath);
    // Validation runs only on a document that parsed; otherwise the parse error is taken, and one
    // check below reports either.
    const ParseError problem = loaded ? document.validate() : document.parseError();
    if (problem.failed())
        fail("Error - The description made for " + descriptionPath + " is not valid: " + problem.reason + " (line " +
             std::to_string(problem.line) + ")");
    const DescriptionTree tree(document);
    DescriptionSchema schema(tree);
    return schema.text(fileName(descriptionPath));
}

}  // namespace

void writeSchema(const std::string& descriptionPath, const std::string& schemaPath) {
    FileDescription description;
    description.load(descriptionPath);
    DescriptionSchema schema(description.tree());
    OutputFiles files;
    files.addInput(descriptionPath);
    files.add(schemaPath, schema.text(fileName(descriptionPath)), true, "Schema");
    files.writeAll();
}

void describeCsv(const std::string& samplePath, const std::string& descriptionPath) {
    // Opening reads only the head, to find the dialect; the describer then opens the file again
    // and reads all of it. The sample must therefore be a file that can be read twice.
    const CsvSample sample = CsvSample::open(samplePath);
    const CsvDescriber describer(sample, samplePath, descriptionPath);
    OutputFiles files;
    files.addInput(samplePath);
    files.add(descriptionPath, describer.text(), true, "Description");
    files.add(schemaPathBeside(descriptionPath), schemaFor(describer.text(), descriptionPath), false, "Schema");
    files.writeAll();
}

void describeX12(const std::string& directory, const std::vector<std::string>& interchanges) {
    X12Sample sample;
    OutputFiles files;
    // All interchanges are read into one sample before any description is made, so a kind is
    // described from all of them together.
    for (const std::string& interchange : interchanges) {
        sample.read(interchange);
        files.addInput(interchange);
    }
    if (sample.kinds().empty()) fail("Error - The interchanges hold no transaction set");
    // The directory is a prefix of the names, as Vastrin takes it; a directory named
    // without its separator gets one.
    std::string prefix = directory;
    std::error_code error;
    // With the error code, a path that does not exist gives false and no exception. An existing
    // directory "out" becomes "out/" on a system with that separator, while "out/new_" stays a
    // plain prefix of the file names.
    if (!prefix.empty() && prefix.back() != kPathSeparator && std::filesystem::is_directory(prefix, error))
        prefix += kPathSeparator;
    for (const X12Kind& kind : sample.kinds()) {
        const std::string path = prefix + kind.name + ".xml";
        // Skips the schema along with the description, so no schema is made beside a description
        // that was left alone.
        if (entryIdentityOf(path).exists) {
            writeOutLine("Description left alone, it exists: " + printableLine(path));
            continue;
        }
        // The schema is named without the prefix, because it lies in the same place as the
        // description; it is the file name that schemaPathBeside gives below.
        const X12Describer describer(kind, kind.name + ".xsd");
        files.add(path, describer.text(), false, "Description");
        files.add(schemaPathBeside(path), schemaFor(describer.text(), path), false, "Schema");
    }
    files.writeAll();
}

}  // namespace describe_uses
