// SPDX-License-Identifier: Apache-2.0
#include "xml_to_legacy/DocumentLoop.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "failure/Console.h"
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
    documentsProcessed = 0;
    // The output is opened (and emptied) only once the description has loaded and the
    // input directory has been listed: arguments given in the wrong order must not empty
    // the description.
    ByteSink output;
    std::unique_ptr<TargetConverter> converter = makeConverter(arguments.descriptionPath, output);

    const std::string directory = directoryWithSeparator(arguments.inputDirectory);
    IoResult<std::vector<std::string>> listed = listDirectory(directory);
    if (!listed) failWithCode(failure_code::kDirectoryNotListed);
    const std::vector<std::string> names = std::move(listed).value();

    // The run never writes over its description, nor over one of its input documents: a
    // file at the output path that is there before the run, under any of its names, is
    // the user's. An output file the run creates in the input directory is not listed.
    const FileIdentity outputFile = identityOf(arguments.outputPath);
    if (outputFile.sameAs(identityOf(arguments.descriptionPath)))
        fail("Error - The output file " + arguments.outputPath + " is the File Description Document " +
             arguments.descriptionPath + "; it is not written over");
    if (outputFile.exists && std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return identityOf(directory + name).sameAs(outputFile);
        }))
        fail("Error - The output file " + arguments.outputPath + " is one of the input documents of " +
             arguments.inputDirectory + "; it is not written over");

    if (!output.create(arguments.outputPath, converter->outputPlacement())) {
        if (output.inUse())
            fail("Error - The output file " + arguments.outputPath + " is being written by another run");
        failWithCode(failure_code::kOutputNotOpened);
    }

    // The output's data must stay whole where it is the run's own standard output.
    if (namesStandardOutput(arguments.outputPath)) moveOutputLinesToStandardError();
    writeOutLine("Processing document...");
    withCode(failure_code::kInterchange, [&] { converter->startOutput(); });

    // Each document is checked and converted by DocumentPasses, which leaves nothing of a
    // document that fails them in an output that can be cut back. A relative schema
    // location that names no file beside the document is looked up beside the description.
    DocumentPasses passes(output, arguments.outputPath, arguments.validate, directoryOf(arguments.descriptionPath));
    for (const std::string& name : names) {
        checkInterruption();
        const std::string path = directory + name;
        if (path.size() > limits::kPath)
            throw Failure("Error - Document path longer than " + std::to_string(limits::kPath) + " characters: " + path,
                          failure_code::kDocumentFailed);
        passes.check(path);
        passes.convert(*converter);
        ++documentsProcessed;
    }

    withCode(failure_code::kInterchange, [&] { converter->finishOutput(); });
    converter.reset();
    // A record that never reached the file must not pass for a complete output.
    if (!output.close())
        throw Failure(
            "Error - Failure in writing output file " + arguments.outputPath + ": " + std::strerror(output.error()),
            failure_code::kDocumentFailed);
}
