// Toskel: XML documents to a flat file, driven by a File Description Document.
#include <cstdio>
#include <memory>
#include <string>

#include "common/Frame.h"
#include "flat/FlatTargetConverter.h"
#include "target/TargetConverter.h"

namespace {
constexpr ProgramText kText{
    "Toskel",
    "Usage: Toskel InputDirectory OutputFile.dat  FileDescriptionDocument.xml options \nor Toskel -h",
    "\nConverts one or more input XML documents in the input\ndirectory to an output flat file\n\nArguments:\n  InputDirectory               Input directory path\n  OutputFile.dat               Output flat file\n  FileDescriptionDocument.xml  File Description Document\n\nOptions:\n  -v   Validate input documents\n"};
}  // namespace

int main(int argc, char** argv) {
    return runXmlToLegacyFrame(kText, argc, argv, [](const ConversionArguments& arguments, long& documentsProcessed) {
        runDocumentLoop(
            arguments,
            [](const std::string& descriptionPath, std::FILE* output) -> std::unique_ptr<TargetConverter> {
                return std::make_unique<FlatTargetConverter>(descriptionPath, output);
            },
            documentsProcessed);
    });
}
