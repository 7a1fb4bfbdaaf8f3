// Ostrel: XML documents to an X12 interchange, driven by a File Description Document.
#include "common/Console.h"
#include "common/Frame.h"

namespace {
constexpr ProgramText kText{
    "Ostrel",
    "Usage: Ostrel InputDirectory OutputFile.x12  FileDescriptionDocument.xml options \nor Ostrel -h",
    "\nConverts one or more input XML documents in the input\ndirectory to an X12 EDI interchange\n\nArguments:\n  InputDirectory               Input directory path\n  OutputFile.x12               Output X12 interchange\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n"};
}  // namespace

int main(int argc, char** argv) {
    return runXmlToLegacyFrame(kText, argc, argv, [](const ConversionArguments&, long&) {
        writeErrLine("Error - the Ostrel conversion is not yet available");
        raiseFailure(5);
    });
}
