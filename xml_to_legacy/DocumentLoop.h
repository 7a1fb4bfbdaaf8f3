// SPDX-License-Identifier: Apache-2.0
#pragma once
// The document loop of the XML-to-legacy programs: every document of the input
// directory is loaded, optionally validated, checked against the grammar and written
// as records to the one output file.
#include <memory>
#include <string>
#include <vector>

#include "failure/Reporter.h"
#include "io/ByteSink.h"
#include "xml_to_legacy/TargetConverter.h"

class DocumentPasses;

struct DocumentLoopArguments {
    std::string inputDirectory;
    std::string outputPath;
    std::string descriptionPath;
    bool validate = false;
    // Where the progress lines go (the console when null).
    Reporter* reporter = nullptr;
    // Threads converting documents (-jN); 1 converts them one after the other on the
    // run's own thread.
    unsigned jobs = 1;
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
//
// With more than one job, the documents are converted on worker threads, each into output
// of its own held back until its turn, and written and reported in the order of the
// names: the output, the lines, the count and the failure are those of the run on one
// thread. A document whose conversion fails on a worker is converted once more on the
// run's own thread, where it fails as it would have there; a signal ends the run before
// the next document is written, as it would between two documents.
void runDocumentLoop(const DocumentLoopArguments& arguments, TargetConverterFactory makeConverter,
                     long& documentsProcessed);

// One run of the loop, step by step: the converter (which loads the description), the
// listing, the output (opened only once both are there), the documents, the end.
class DocumentLoop {
public:
    DocumentLoop(const DocumentLoopArguments& arguments, TargetConverterFactory makeConverter, Reporter& reporter);

    void run(long& documentsProcessed);

private:
    class Workers;

    void listInputDirectory();
    // Fails when the output path names the description or one of the listed documents.
    void refuseInputsAsOutput() const;
    void openOutput();
    // The path of the document named `name`; fails for one longer than a path may be.
    std::string documentPath(const std::string& name) const;
    void convertInTurn(DocumentPasses& passes, long& documentsProcessed);
    // False, converting nothing, when a worker's converter cannot be made.
    [[nodiscard]] bool convertOnWorkers(DocumentPasses& passes, long& documentsProcessed);
    // Appends a document's held-back output to the run's output; fails as a record that
    // cannot be written does.
    void writeHeldBack(ByteSink& held);
    void finishOutput();

    const DocumentLoopArguments& arguments_;
    TargetConverterFactory makeConverter_;
    Reporter& reporter_;
    // The output is declared before the converter, which writes to it: it outlives it.
    ByteSink output_;
    std::unique_ptr<TargetConverter> converter_;
    std::string directory_;
    std::vector<std::string> names_;
};
