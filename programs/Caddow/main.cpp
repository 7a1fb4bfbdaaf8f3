// SPDX-License-Identifier: Apache-2.0
// Caddow: CSV file to XML documents, driven by a File Description Document.
#include "csv/CSVSourceConverter.h"
#include "frame/Frame.h"

namespace {

// Ties the CSV-to-XML converter to the shared program frame: main passes the help texts and run to
// the frame, and run builds one converter and sets it up before starting it.
constexpr std::string_view kUsage =
    "Usage: Caddow InputFile.CSV OutputDirectory FileDescriptionDocument.xml options \nor Caddow -h";
constexpr std::string_view kDescription =
    "\nConverts an input comma separated value file into one\nor more output XML documents in the output "
    "directory\n\nArguments:\n  InputFile.CSV                Input CSV file\n  OutputDirectory              "
    "Output directory path\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate "
    "output documents before writing them\n";

void run(const ProgramArguments& arguments, long&) {
    // Positions follow the usage text: 0 is the CSV file, 1 the output directory, 2 the
    // description. The reporter and the job count go in before run(), which starts the conversion.
    CSVSourceConverter converter(arguments.validate(), arguments.positional(1), arguments.positional(2));
    converter.reportTo(arguments.reporter());
    converter.useJobs(arguments.jobs());
    converter.run(arguments.positional(0));
}

}  // namespace

int main(int argc, char** argv) {
    return runProgram(legacyToXmlProgram("Caddow", kUsage, kDescription, run), argc, argv);
}
