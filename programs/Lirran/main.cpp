// SPDX-License-Identifier: Apache-2.0
// Lirran: flat file to XML documents, driven by a File Description Document.
#include "flat/FlatSourceConverter.h"
#include "frame/Frame.h"

namespace {

// Sets up one flat file conversion per program call: main gives the frame the help texts and run,
// which makes the converter, hands it the reporter and job count, then converts the input.
constexpr std::string_view kUsage =
    "Usage: Lirran InputFile.dat OutputDirectory FileDescriptionDocument.xml options \nor Lirran -h";
constexpr std::string_view kDescription =
    "\nConverts an input flat file into one or more output\nXML documents in the output directory\n\nArguments:\n  "
    "InputFile.dat                Input flat file\n  OutputDirectory              Output directory path\n  "
    "FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate output documents before "
    "writing them\n";

void run(const ProgramArguments& arguments, long&) {
    // The constructor takes the output directory (1) and the description (2). The input file (0)
    // is not named until the last call, so the settings made in between are in place before it.
    FlatSourceConverter converter(arguments.validate(), arguments.positional(1), arguments.positional(2));
    converter.reportTo(arguments.reporter());
    converter.useJobs(arguments.jobs());
    converter.run(arguments.positional(0));
}

}  // namespace

int main(int argc, char** argv) {
    return runProgram(legacyToXmlProgram("Lirran", kUsage, kDescription, run), argc, argv);
}
