// Vastrin: X12 interchange to XML documents, driven by File Description Documents.
#include "common/Failure.h"
#include "common/Frame.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: Vastrin InputFile.x12 OutputDirectory FileDescriptionDocumentPath options \nor Vastrin -h";
constexpr std::string_view kDescription =
    "\nConverts an input X12 interchange into one or more output\nXML documents in the output directory\n\nArguments:"
    "\n  InputFile.x12                Input X12 interchange\n  OutputDirectory              Output directory path\n  "
    "FileDescriptionDocumentPath  Directory path for File Description Documents\n\nOptions:\n  -v   Validate output "
    "documents before writing them\n";

void run(const ProgramArguments&, long&) { fail("Error - the Vastrin conversion is not yet available"); }

}  // namespace

int main(int argc, char** argv) {
    return runProgram(legacyToXmlProgram("Vastrin", kUsage, kDescription, run), argc, argv);
}
