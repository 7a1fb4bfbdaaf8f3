// Caddow: CSV file to XML documents, driven by a File Description Document.
#include "common/Frame.h"
#include "csv/CSVSourceConverter.h"

namespace {
constexpr ProgramText kText{
    "Caddow",
    "Usage: Caddow InputFile.CSV OutputDirectory FileDescriptionDocument.xml options \nor Caddow -h",
    "\nConverts an input comma separated value file into one\nor more output XML documents in the output "
    "directory\n\nArguments:\n  InputFile.CSV                Input CSV file\n  OutputDirectory              "
    "Output directory path\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate "
    "output documents before writing them\n"};
}  // namespace

int main(int argc, char** argv) {
    return runLegacyToXmlFrame(kText, argc, argv, [](const ConversionArguments& arguments) {
        CSVSourceConverter converter(arguments.validate, arguments.second, arguments.third);
        return static_cast<int>(converter.run(arguments.first));
    });
}
