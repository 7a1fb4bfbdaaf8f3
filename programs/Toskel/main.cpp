// Toskel: XML documents to a flat file, driven by a File Description Document.
#include "common/Console.h"
#include "common/Frame.h"

namespace {
constexpr ProgramText kText{
    "Toskel",
    "Usage: Toskel InputDirectory OutputFile.dat  FileDescriptionDocument.xml options \nor Toskel -h",
    "\nConverts one or more input XML documents in the input\ndirectory to an output flat file\n\nArguments:\n  InputDirectory               Input directory path\n  OutputFile.dat               Output flat file\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n"};
}  // namespace

int main(int argc, char** argv) {
    return runXmlToLegacyFrame(kText, argc, argv, [](const ConversionArguments&, long&) {
        writeErrLine("Error - the Toskel conversion is not yet available");
        raiseFailure(5);
    });
}
