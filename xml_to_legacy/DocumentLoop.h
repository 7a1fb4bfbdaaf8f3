// SPDX-License-Identifier: Apache-2.0
#pragma once
// The document loop of the XML-to-legacy programs: every document of the input
// directory is loaded, optionally validated, checked against the grammar and written
// as records to the one output file.
#include <memory>
#include <string>

#include "io/ByteSink.h"
#include "xml_to_legacy/TargetConverter.h"

struct DocumentLoopArguments {
    std::string inputDirectory;
    std::string outputPath;
    std::string descriptionPath;
    bool validate = false;
};

// Makes the program's converter for a description path and the open output.
using TargetConverterFactory = std::unique_ptr<TargetConverter> (*)(const std::string& descriptionPath,
                                                                    ByteSink& output);

// Runs the loop; keeps `documentsProcessed` up to date, so that the frame's count line
// is right after a failure too. Entries of the input directory are taken in byte order
// of their names (names beginning with "." are skipped), so that the output does not
// depend on the file system. Failures are thrown with the frame's codes: 7 (output
// not opened), 8 (directory not listed), 2 (a document did not load), 3 (not valid),
// 5 (not converted), 9 (the envelope could not be written).
void runDocumentLoop(const DocumentLoopArguments& arguments, TargetConverterFactory makeConverter,
                     long& documentsProcessed);
