// Sember: XML documents to a CSV file, driven by a File Description Document.
#include <memory>

#include "common/Frame.h"
#include "csv/CSVTargetConverter.h"
#include "target/TargetConverter.h"

namespace {
constexpr ProgramText kText{
    "Sember",
    "Usage: Sember InputDirectory OutputFile.CSV  FileDescriptionDocument.xml options \nor Sember -h",
    "\nConverts one or more input XML documents in the input\ndirectory to an output comma separated value file\n\nArguments:\n  InputDirectory               Input directory path\n  OutputFile.CSV               Output CSV file\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n"};
}  // namespace

int main(int argc, char** argv) {
    return runXmlToLegacyFrame(kText, argc, argv, [](const ConversionArguments& arguments, long& documents) {
        runDocumentLoop(
            arguments,
            [](const std::string& descriptionPath, std::FILE* output) -> std::unique_ptr<TargetConverter> {
                return std::make_unique<CSVTargetConverter>(descriptionPath, output);
            },
            documents);
    });
}
