// SPDX-License-Identifier: Apache-2.0
// Ostrel: XML documents to one X12 interchange, driven by a File Description Document,
// with the control numbers kept in $TAVHOME/EDIControl.xml.
#include <memory>

#include "frame/Frame.h"
#include "x12/X12TargetConverter.h"
#include "xml_to_legacy/DocumentLoop.h"

namespace {

// Sends XML documents through the shared document loop into an X12 converter. main registers run
// with the frame, and run packs the arguments for the loop. The loop is given makeConverter rather
// than a converter, so the description path and the sink are supplied by whoever calls it.
constexpr std::string_view kUsage =
    "Usage: Ostrel InputDirectory OutputFile.x12  FileDescriptionDocument.xml options \nor Ostrel -h";
constexpr std::string_view kDescription =
    "\nConverts one or more input XML documents in the input\ndirectory to an X12 EDI interchange\n\nArguments:\n  "
    "InputDirectory               Input directory path\n  OutputFile.x12               Output X12 interchange\n  "
    "FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n";

// Returns the base type, so its caller needs no knowledge of X12, and hands over ownership of the
// converter. The sink is passed by reference and remains the caller's.
std::unique_ptr<TargetConverter> makeConverter(const std::string& descriptionPath, ByteSink& output) {
    return std::make_unique<X12TargetConverter>(descriptionPath, output);
}

void run(const ProgramArguments& arguments, long& documents) {
    runDocumentLoop({arguments.positional(0), arguments.positional(1), arguments.positional(2), arguments.validate(),
                     &arguments.reporter(), arguments.jobs()},
                    makeConverter, documents);
}

}  // namespace

int main(int argc, char** argv) {
    return runProgram(xmlToLegacyProgram("Ostrel", kUsage, kDescription, run, true), argc, argv);
}
