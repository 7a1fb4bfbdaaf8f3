// Ostrel: XML documents to an X12 interchange, driven by a File Description Document.
#include "common/Failure.h"
#include "common/Frame.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: Ostrel InputDirectory OutputFile.x12  FileDescriptionDocument.xml options \nor Ostrel -h";
constexpr std::string_view kDescription =
    "\nConverts one or more input XML documents in the input\ndirectory to an X12 EDI interchange\n\nArguments:\n  "
    "InputDirectory               Input directory path\n  OutputFile.x12               Output X12 interchange\n  "
    "FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n";

void run(const ProgramArguments&, long&) {
    throw Failure("Error - the Ostrel conversion is not yet available", failure_code::kDocumentFailed);
}

}  // namespace

int main(int argc, char** argv) {
    return runProgram(xmlToLegacyProgram("Ostrel", kUsage, kDescription, run, true), argc, argv);
}
