// Lirran: flat file to XML documents, driven by a File Description Document.
#include "common/Frame.h"
#include "flat/FlatSourceConverter.h"

namespace {
constexpr ProgramText kText{
    "Lirran",
    "Usage: Lirran InputFile.dat OutputDirectory FileDescriptionDocument.xml options \nor Lirran -h",
    "\nConverts an input flat file into one or more output\nXML documents in the output directory\n\nArguments:\n  InputFile.dat                Input flat file\n  OutputDirectory              Output directory path\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate output documents before writing them\n"};
}  // namespace

int main(int argc, char** argv) {
    return runLegacyToXmlFrame(kText, argc, argv, [](const ConversionArguments& arguments) {
        FlatSourceConverter converter(arguments.validate, arguments.second, arguments.third);
        return static_cast<int>(converter.run(arguments.first));
    });
}
