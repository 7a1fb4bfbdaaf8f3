// SPDX-License-Identifier: Apache-2.0
#include "row_column/QuorrelRun.h"

#include "failure/ComError.h"
#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/EncodingChoice.h"
#include "io/Paths.h"
#include "row_column/CSVRowBuilder.h"
#include "text/CodePage.h"
#include "text/PrintableText.h"
#include "xml/OutputDocument.h"

void QuorrelRun::convert() {
    // The saved document replaces the file at the output path: never the input.
    if (identityOf(settings_.outputPath).sameAs(identityOf(settings_.inputPath)))
        fail("Error - The output file " + settings_.outputPath + " is the input file; it is not written over");
    ByteSource input;
    if (!input.open(settings_.inputPath)) failWithCode(quorrel_code::kInputNotOpened);
    convert(std::move(input));
}

void QuorrelRun::convert(ByteSource input) {
    // A byte-order mark means UTF-8 unless TAVENCODING names the encoding (it must not
    // name another then); it is no part of the data.
    const bool byteOrderMark = input.skipByteOrderMark();
    EncodingChoice encoding;
    encoding.setInput(byteOrderMark, settings_.inputPath);
    static_cast<void>(encoding.apply());

    OutputDocument document;
    document.appendDeclaration();
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "CSVFile");
    if (!settings_.omitSchemaDeclaration) {
        // The location comes from the environment and the command line: code-page text.
        std::string location;
        if (!CodePage::appendUtf8(settings_.schemaLocation, location))
            throw ComError(status::kNoUnicodeTranslation, kXmlLayerSource,
                           "The schema location " + settings_.schemaLocation + " is not valid text in the code page " +
                               CodePage::name());
        document.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", location);
    }
    // Rows go to the temporary file of the save as they are made; the output path gets
    // the document only once it is complete (and valid, with -v).
    document.streamTo(settings_.outputPath);
    // The document must stay whole where the output is the run's own standard output.
    if (namesStandardOutput(settings_.outputPath)) reporter_.moveOutputLinesToStandardError();

    CSVRowBuilder builder(document, root);
    if (byteOrderMark) builder.setInputOffset(input.offset());
    // A failure names the row: its number and the offset of its first byte.
    auto locatedIn = [&](long row, auto&& step) {
        try {
            return step();
        } catch (Failure& failure) {
            failure.locate(printableText(settings_.inputPath, settings_.inputPath.size()) + ", record " +
                           std::to_string(row) + " at byte offset " + std::to_string(builder.rowOffset()));
            throw;
        }
    };
    for (;;) {
        checkInterruption();
        std::string_view chunk = input.nextChunk();
        if (chunk.empty()) {
            if (input.failed()) {
                checkInterruption();
                failWithCode(quorrel_code::kReadError);
            }
            break;
        }
        while (!chunk.empty()) {
            if (builder.scan(chunk) != CSVRowBuilder::Scan::RowEnded) continue;
            ++rowCount_;
            locatedIn(rowCount_, [&] { builder.appendRow(); });
        }
    }
    // The last row may end with the input instead of a line end.
    if (locatedIn(rowCount_ + 1, [&] { return builder.finishInput(); })) {
        ++rowCount_;
        locatedIn(rowCount_, [&] { builder.appendRow(); });
    }
    input.close();

    if (settings_.validate) {
        const ParseError error = document.validate();
        if (error.failed()) {
            Failure failure("Validation Error", quorrel_code::kNotValid);
            addParseErrorReport(failure, error);
            throw failure;
        }
    }
    document.save(settings_.outputPath);
}
