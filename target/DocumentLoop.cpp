// SPDX-License-Identifier: Apache-2.0
#include "target/DocumentLoop.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/Failure.h"
#include "common/Interruption.h"
#include "common/Limits.h"
#include "common/Paths.h"
#include "common/PrintableText.h"
#include "common/XmlDocumentCheck.h"
#include "common/XmlStreamReader.h"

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

[[noreturn]] void failLoading(const char* heading, const ParseError& error, const std::string& path, int code) {
    Failure failure(heading, code);
    addParseErrorReport(failure, error);
    failure.locate(locationIn(path, error.line));
    throw failure;
}

// The checks a document must pass before anything of it may stay in the output; a
// relative schema location that names no file beside the document is looked up beside
// the description.
void checkDocument(XmlDocumentCheck& check, const std::string& path, bool validate,
                   const std::string& descriptionPath) {
    if (!check.check(path, validate, directoryOf(descriptionPath)))
        failLoading("Parsing Error", check.parseError(), path, failure_code::kInputNotParsed);
    if (validate && check.validationError().failed())
        failLoading("Validation Error", check.validationError(), path, failure_code::kInputNotValid);
}

// A document the reader found not well formed, reported as a load reports it.
[[noreturn]] void failNotWellFormed(XmlDocumentCheck& check, const XmlStreamReader& reader) {
    const std::string& path = reader.documentPath();
    if (!check.check(path, false))
        failLoading("Parsing Error", check.parseError(), path, failure_code::kInputNotParsed);
    failLoading("Parsing Error", reader.failure(), path, failure_code::kInputNotParsed);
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
    std::vector<std::string> names;
    if (!listDirectory(directory, names)) failWithCode(failure_code::kDirectoryNotListed);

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

    if (!output.create(arguments.outputPath)) {
        if (output.inUse())
            fail("Error - The output file " + arguments.outputPath + " is being written by another run");
        failWithCode(failure_code::kOutputNotOpened);
    }

    // The output's data must stay whole where it is the run's own standard output.
    if (namesStandardOutput(arguments.outputPath)) moveOutputLinesToStandardError();
    writeOutLine("Processing document...");
    withCode(failure_code::kInterchange, [&] { converter->startOutput(); });

    // Nothing of a document that is not well formed (or, with "-v", not valid) may stay in
    // the output, while documents are read as streams and converted as they are read.
    // Where the output can be cut back (a regular file), a document is read once, and what
    // it wrote is cut off when it turns out not well formed. Otherwise (a pipe, a device),
    // and for validation, a document is checked by a pass of its own before it is
    // converted.
    const bool checkFirst = arguments.validate || !output.canCutBack();
    XmlDocumentCheck check;
    XmlStreamReader reader;
    for (const std::string& name : names) {
        checkInterruption();
        const std::string path = directory + name;
        if (path.size() > limits::kPath)
            throw Failure("Error - Document path longer than " + std::to_string(limits::kPath) + " characters: " + path,
                          failure_code::kDocumentFailed);
        if (checkFirst) checkDocument(check, path, arguments.validate, arguments.descriptionPath);
        if (!reader.open(path)) failNotWellFormed(check, reader);
        const std::uint64_t start = output.position();
        try {
            withCode(failure_code::kDocumentFailed, [&] { converter->convertDocument(reader); });
            if (!reader.readToEnd()) throw Failure(failure_code::kInputNotParsed);
        } catch (Failure&) {
            // A failure of the conversion counts only once the whole document is known to
            // be well formed, as if it had been loaded first; a signal ends the run at once.
            const bool notWellFormed = reader.failed() || (!checkFirst && interruption() == 0 && !reader.readToEnd());
            if (notWellFormed) {
                reader.close();
                if (!checkFirst && !output.cutBack(start))
                    throw Failure("Error - Failure in writing output file " + arguments.outputPath + ": " +
                                      std::strerror(output.error()),
                                  failure_code::kDocumentFailed);
                failNotWellFormed(check, reader);
            }
            writeOutLine(printableLine(path));
            throw;
        }
        reader.close();
        writeOutLine(printableLine(path));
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
