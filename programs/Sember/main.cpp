// Sember: XML documents to a CSV file, driven by a File Description Document.
#include "common/Console.h"
#include "common/Frame.h"

namespace {
constexpr ProgramText kText{
    "Sember",
    "Usage: Sember InputDirectory OutputFile.CSV  FileDescriptionDocument.xml options \nor Sember -h",
    "\nConverts one or more input XML documents in the input\ndirectory to an output comma separated value file\n\nArguments:\n  InputDirectory               Input directory path\n  OutputFile.CSV               Output CSV file\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n"};
}  // namespace

int main(int argc, char** argv) {
    return runXmlToLegacyFrame(kText, argc, argv, [](const ConversionArguments&, long&) {
        writeErrLine("Error - the Sember conversion is not yet available");
        raiseFailure(5);
    });
}
