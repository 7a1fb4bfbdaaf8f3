// SPDX-License-Identifier: Apache-2.0
// Toskel: XML documents to a flat file, driven by a File Description Document.
#include <memory>

#include "flat/FlatTargetConverter.h"
#include "frame/Frame.h"
#include "xml_to_legacy/DocumentLoop.h"

namespace {

// Adapts the shared XML-to-legacy frame to flat-file output. The texts and run go through
// xmlToLegacyProgram to runProgram, while run hands the command-line settings to runDocumentLoop
// together with makeConverter, which supplies a FlatTargetConverter writing to the given sink.
constexpr std::string_view kUsage =
    "Usage: Toskel InputDirectory OutputFile.dat  FileDescriptionDocument.xml options \nor Toskel -h";
constexpr std::string_view kDescription =
    "\nConverts one or more input XML documents in the input\ndirectory to an output flat file\n\nArguments:\n  "
    "InputDirectory               Input directory path\n  OutputFile.dat               Output flat file\n  "
    "FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n";

std::unique_ptr<TargetConverter> makeConverter(const std::string& descriptionPath, ByteSink& output) {
    return std::make_unique<FlatTargetConverter>(descriptionPath, output);
}

// The count is passed on by reference, so whatever the loop stores in it reaches the caller
// directly, without a return value.
void run(const ProgramArguments& arguments, long& documents) {
    runDocumentLoop({arguments.positional(0), arguments.positional(1), arguments.positional(2), arguments.validate(),
                     &arguments.reporter(), arguments.jobs()},
                    makeConverter, documents);
}

}  // namespace

int main(int argc, char** argv) {
    return runProgram(xmlToLegacyProgram("Toskel", kUsage, kDescription, run), argc, argv);
}
