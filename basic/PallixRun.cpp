#include "basic/PallixRun.h"

#include <cstring>

#include "basic/CSVRowWriter.h"
#include "common/ByteSink.h"
#include "common/Diagnostics.h"
#include "common/Failure.h"
#include "common/Interruption.h"
#include "common/Paths.h"
#include "common/XmlDocument.h"

namespace {

// The document is kept until the process ends, so that it is released after the
// closing line is written. Releasing the millions of small nodes of a large document is
// then the last thing the program does: a large allocation after it would make the
// allocator sweep all those freed nodes.
XmlDocument& keptDocument() {
    static XmlDocument document;
    return document;
}

[[noreturn]] void failWriting(const std::string& path, const ByteSink& output) {
    throw Failure("Error in writing output file " + path + ": " + std::strerror(output.error()),
                  pallix_code::kWriteError);
}

}  // namespace

void PallixRun::convert() {
    // The output is never the input: opening it empties it.
    if (identityOf(settings_.outputPath).sameAs(identityOf(settings_.inputPath)))
        fail("Error - The output file " + settings_.outputPath + " is the input document; it is not written over");
    XmlDocument& document = keptDocument();
    document.setValidateOnParse(settings_.validate);
    if (!document.load(settings_.inputPath)) {
        Failure failure("Parsing Error", pallix_code::kNotParsed);
        addParseErrorReport(failure, document.parseError());
        failure.locate(locationIn(settings_.inputPath, document.parseError().line));
        throw failure;
    }
    if (settings_.validate) {
        // Loading never fails because of the schema: whatever the schema rejects, while
        // loading or as a whole, is reported as a validation error.
        const ParseError error = document.validate();
        if (error.failed()) {
            Failure failure("Validation Error", pallix_code::kNotValid);
            addParseErrorReport(failure, error);
            failure.locate(locationIn(settings_.inputPath, error.line));
            throw failure;
        }
    }

    ByteSink output;
    if (!output.create(settings_.outputPath)) {
        if (output.inUse())
            fail("Error - The output file " + settings_.outputPath + " is being written by another run");
        failWithCode(pallix_code::kOutputNotOpened);
    }
    CSVRowWriter writer(output);
    for (const XmlNode& row : document.elementsByTagName("Row")) {
        try {
            writer.writeRow(row);
        } catch (Failure& failure) {
            failure.locate(row.location());
            throw;
        }
        if (!output.ok()) failWriting(settings_.outputPath, output);
        ++rowCount_;
        checkInterruption();
    }
    if (!output.close()) failWriting(settings_.outputPath, output);
}
