// SPDX-License-Identifier: Apache-2.0
#include "row_column/PallixRun.h"

#include <cstring>

#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/ByteSink.h"
#include "io/EncodingChoice.h"
#include "io/FileVersion.h"
#include "io/Paths.h"
#include "row_column/CSVRowWriter.h"
#include "text/CodePage.h"
#include "xml/XmlDocumentCheck.h"
#include "xml/XmlStreamReader.h"

namespace {

[[noreturn]] void failWriting(const std::string& path, const ByteSink& output) {
    throw Failure("Error in writing output file " + path + ": " + std::strerror(output.error()),
                  pallix_code::kWriteError);
}

[[noreturn]] void failReading(const char* heading, const ParseError& error, const std::string& path, int code) {
    Failure failure(heading, code);
    addParseErrorReport(failure, error);
    failure.locate(locationIn(path, error.line));
    throw failure;
}

// Whether TAVBOM asks for a byte-order mark; checked before anything is read or opened.
bool byteOrderMarkAsked(const std::string& value) {
    if (value.empty() || value == "0") return false;
    if (value != "1") fail("Error - TAVBOM is neither 1 nor 0: \"" + value + "\"");
    // The mark says UTF-8: in front of text in another code page it would misname it.
    if (!CodePage::isUtf8())
        fail("Error - TAVBOM=1 names UTF-8, but the CSV file is written in the code page " + CodePage::name());
    return true;
}

}  // namespace

void PallixRun::convert() {
    // The CSV file is written in TAVENCODING's encoding, or the locale's.
    EncodingChoice encoding;
    static_cast<void>(encoding.apply());
    // After the choice: a byte-order mark is for UTF-8 only.
    const bool byteOrderMark = byteOrderMarkAsked(settings_.byteOrderMark);
    // The output is never the input: opening it empties it.
    if (identityOf(settings_.outputPath).sameAs(identityOf(settings_.inputPath)))
        fail("Error - The output file " + settings_.outputPath + " is the input document; it is not written over");
    // The document is read twice, as a stream both times: a first pass checks it, since
    // the output may be opened (and so emptied) only for a document that is well formed
    // and, with "-v", valid; the second converts it. The second must find the file the
    // first read, when it opens it and once it has read it.
    FileVersion checked;
    {
        XmlDocumentCheck check;
        if (!check.check(settings_.inputPath, settings_.validate))
            failReading("Parsing Error", check.parseError(), settings_.inputPath, pallix_code::kNotParsed);
        // Whatever the schema rejects, while reading or as a whole, is a validation error.
        if (settings_.validate && check.validationError().failed())
            failReading("Validation Error", check.validationError(), settings_.inputPath, pallix_code::kNotValid);
        checked = check.version();
    }
    XmlStreamReader document;
    const auto failChanged = [&] { fail(changedDocumentMessage(settings_.inputPath)); };
    if (!document.open(settings_.inputPath)) {
        if (document.changed()) failChanged();
        failReading("Parsing Error", document.failure(), settings_.inputPath, pallix_code::kNotParsed);
    }
    if (!checked.sameAs(document.version())) failChanged();

    ByteSink output;
    if (!output.create(settings_.outputPath)) {
        if (output.inUse())
            fail("Error - The output file " + settings_.outputPath + " is being written by another run");
        failWithCode(pallix_code::kOutputNotOpened);
    }
    // The rows must stay whole where the output is the run's own standard output.
    if (namesStandardOutput(settings_.outputPath)) reporter_.moveOutputLinesToStandardError();
    if (byteOrderMark) output.append("\xEF\xBB\xBF");
    CSVRowWriter writer(output);
    const auto writeRow = [&](const XmlNode& row) {
        try {
            writer.writeRow(row);
        } catch (Failure& failure) {
            failure.locate(row.location());
            throw;
        }
        if (!output.ok()) failWriting(settings_.outputPath, output);
        ++rowCount_;
        checkInterruption();
    };
    // Every Row element at any depth, in document order: a Row is read whole, with the
    // Rows it may hold, and the elements around Rows are only walked through.
    int depth = 0;
    for (;;) {
        if (document.element().nameIs("Row")) {
            const XmlNode row = document.record();
            writeRow(row);
            for (const XmlNode& inner : row.elementsByTagName("Row")) writeRow(inner);
        } else if (document.toFirstChild()) {
            ++depth;
            continue;
        }
        bool more = document.toNextSibling();
        while (!more && depth > 0) {
            --depth;
            more = document.toNextSibling();
        }
        if (!more) break;
    }
    if (!checked.sameAs(document.version())) failChanged();
    if (!output.close()) failWriting(settings_.outputPath, output);
}
