// SPDX-License-Identifier: Apache-2.0
#include "xml_to_legacy/DocumentLoop.h"

#include <algorithm>
#include <cstring>

#include "failure/ConsoleReporter.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/Paths.h"
#include "text/Limits.h"
#include "xml_to_legacy/DocumentPasses.h"

namespace {

// Runs `step`, giving a failure of it `code` when it has none.
template <class Step>
void withCode(int code, Step&& step) {
    try {
        step();
    } catch (Failure& failure) {
        failure.withCode(code);
        throw;
    }
}

}  // namespace

void runDocumentLoop(const DocumentLoopArguments& arguments, TargetConverterFactory makeConverter,
                     long& documentsProcessed) {
    Reporter& reporter = arguments.reporter != nullptr ? *arguments.reporter : ConsoleReporter::standard();
    DocumentLoop(arguments, makeConverter, reporter).run(documentsProcessed);
}

DocumentLoop::DocumentLoop(const DocumentLoopArguments& arguments, TargetConverterFactory makeConverter,
                           Reporter& reporter)
    : arguments_(arguments), makeConverter_(makeConverter), reporter_(reporter) {}

void DocumentLoop::run(long& documentsProcessed) {
    documentsProcessed = 0;
    // The output is opened (and emptied) only once the description has loaded and the
    // input directory has been listed: arguments given in the wrong order must not empty
    // the description.
    converter_ = makeConverter_(arguments_.descriptionPath, output_);
    listInputDirectory();
    refuseInputsAsOutput();
    openOutput();

    // Each document is checked and converted by DocumentPasses, which leaves nothing of a
    // document that fails them in an output that can be cut back.
    DocumentPasses passes(output_, arguments_.outputPath, arguments_.validate, reporter_);
    for (const std::string& name : names_) {
        checkInterruption();
        passes.check(documentPath(name));
        passes.convert(*converter_);
        ++documentsProcessed;
    }
    finishOutput();
}

void DocumentLoop::listInputDirectory() {
    directory_ = directoryWithSeparator(arguments_.inputDirectory);
    if (!listDirectory(directory_, names_)) failWithCode(failure_code::kDirectoryNotListed);
}

void DocumentLoop::refuseInputsAsOutput() const {
    // The run never writes over its description, nor over one of its input documents: a
    // file at the output path that is there before the run, under any of its names, is
    // the user's. An output file the run creates in the input directory is not listed.
    const FileIdentity outputFile = identityOf(arguments_.outputPath);
    if (outputFile.sameAs(identityOf(arguments_.descriptionPath)))
        fail("Error - The output file " + arguments_.outputPath + " is the File Description Document " +
             arguments_.descriptionPath + "; it is not written over");
    if (outputFile.exists && std::any_of(names_.begin(), names_.end(), [&](const std::string& name) {
            return identityOf(directory_ + name).sameAs(outputFile);
        }))
        fail("Error - The output file " + arguments_.outputPath + " is one of the input documents of " +
             arguments_.inputDirectory + "; it is not written over");
}

void DocumentLoop::openOutput() {
    if (!output_.create(arguments_.outputPath, converter_->outputPlacement())) {
        if (output_.inUse())
            fail("Error - The output file " + arguments_.outputPath + " is being written by another run");
        failWithCode(failure_code::kOutputNotOpened);
    }
    // The output's data must stay whole where it is the run's own standard output.
    if (namesStandardOutput(arguments_.outputPath)) reporter_.moveOutputLinesToStandardError();
    reporter_.outLine("Processing document...");
    withCode(failure_code::kInterchange, [&] { converter_->startOutput(); });
}

std::string DocumentLoop::documentPath(const std::string& name) const {
    std::string path = directory_ + name;
    if (path.size() > limits::kPath)
        throw Failure("Error - Document path longer than " + std::to_string(limits::kPath) + " characters: " + path,
                      failure_code::kDocumentFailed);
    return path;
}

void DocumentLoop::finishOutput() {
    withCode(failure_code::kInterchange, [&] { converter_->finishOutput(); });
    converter_.reset();
    // A record that never reached the file must not pass for a complete output.
    if (!output_.close())
        throw Failure(
            "Error - Failure in writing output file " + arguments_.outputPath + ": " + std::strerror(output_.error()),
            failure_code::kDocumentFailed);
}
