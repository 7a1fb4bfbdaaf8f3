// SPDX-License-Identifier: Apache-2.0
// Vastrin: X12 interchange to XML documents, one per transaction set, with a 997
// acknowledgment document per functional group.
#include "common/Frame.h"
#include "x12/X12SourceConverter.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: Vastrin InputFile.x12 OutputDirectory FileDescriptionDocumentPath options \nor Vastrin -h";
constexpr std::string_view kDescription =
    "\nConverts an input X12 interchange into one or more output\nXML documents in the output "
    "directory\n\nArguments:\n  "
    "InputFile.x12                Input X12 interchange\n  OutputDirectory              Output directory path\n  "
    "FileDescriptionDocumentPath  Directory path for File Description Documents\n\nOptions:\n  -v   Validate output "
    "documents before writing them\n";

void run(const ProgramArguments& arguments, long&) {
    X12SourceConverter converter(arguments.validate(), arguments.positional(1), arguments.positional(2));
    converter.run(arguments.positional(0));
}

}  // namespace

int main(int argc, char** argv) {
    return runProgram(legacyToXmlProgram("Vastrin", kUsage, kDescription, run, true), argc, argv);
}
