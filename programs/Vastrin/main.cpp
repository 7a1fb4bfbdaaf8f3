// SPDX-License-Identifier: Apache-2.0
// Vastrin: X12 interchange to XML documents, one per transaction set, with a 997
// acknowledgment document per functional group.
#include "frame/Frame.h"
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

// The count is the number of transaction sets rejected under -k.
void run(const ProgramArguments& arguments, long& rejected) {
    X12Options options;
    options.tolerant = arguments.option('t');
    options.keepGoing = arguments.option('k');
    options.acknowledgment999 = arguments.option('9');
    options.jobs = arguments.jobs();
    X12SourceConverter converter(arguments.validate(), arguments.positional(1), arguments.positional(2), options);
    converter.reportTo(arguments.reporter());
    converter.run(arguments.positional(0));
    rejected = static_cast<long>(converter.rejectedTransactionSets());
}

}  // namespace

int main(int argc, char** argv) {
    ProgramTable table = legacyToXmlProgram("Vastrin", kUsage, kDescription, run, true);
    // -tolerant, -keep and -999 (only the second character counts), which may come
    // besides three others.
    table.optionLetters = "vjtk9";
    table.roomOptions = "jtk9";
    // A run that went on past rejected transaction sets ends with status 2.
    table.countedStatus = 2;
    return runProgram(table, argc, argv);
}
