// SPDX-License-Identifier: Apache-2.0
// Sember: XML documents to a CSV file, driven by a File Description Document.
#include <memory>

#include "csv/CSVTargetConverter.h"
#include "frame/Frame.h"
#include "xml_to_legacy/DocumentLoop.h"

namespace {

// Adapts the shared XML-to-legacy frame to CSV output. main passes run and the texts to
// xmlToLegacyProgram and gives the result to runProgram; run starts runDocumentLoop with
// makeConverter as the factory that binds a converter to its description path and output sink.
constexpr std::string_view kUsage =
    "Usage: Sember InputDirectory OutputFile.CSV  FileDescriptionDocument.xml options \nor Sember -h";
constexpr std::string_view kDescription =
    "\nConverts one or more input XML documents in the input\ndirectory to an output comma separated value file\n\n"
    "Arguments:\n  InputDirectory               Input directory path\n  OutputFile.CSV               Output CSV "
    "file\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n";

std::unique_ptr<TargetConverter> makeConverter(const std::string& descriptionPath, ByteSink& output) {
    return std::make_unique<CSVTargetConverter>(descriptionPath, output);
}

void run(const ProgramArguments& arguments, long& documents) {
    // The settings are filled by position, so this order matters: input directory, output file and
    // description document, as the usage text lists them.
    runDocumentLoop({arguments.positional(0), arguments.positional(1), arguments.positional(2), arguments.validate(),
                     &arguments.reporter(), arguments.jobs()},
                    makeConverter, documents);
}

}  // namespace

int main(int argc, char** argv) {
    return runProgram(xmlToLegacyProgram("Sember", kUsage, kDescription, run, true), argc, argv);
}
