/*
 * Builds the whole document in memory and saves it as the last step. Each line read is split and
 * appended by the row builder, which adds its Row under the CSVFile root. Each failure leaves
 * convert() as an exception, so no later step runs after it.
 */
#include "basic/QuorrelRun.h"

#include "basic/CSVLineReader.h"
#include "basic/CSVRowBuilder.h"
#include "common/CodePage.h"
#include "common/ComError.h"
#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/FailureCode.h"
#include "common/OutputDocument.h"

void QuorrelRun::convert() {
    CSVLineReader input;
    if (!input.open(settings_.inputPath)) raiseFailure(3);

    OutputDocument document;
    document.appendDeclaration("version=\"1.0\" encoding=\"UTF-8\"");
    OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "CSVFile");
    if (!settings_.omitSchemaDeclaration) {
        // The location comes from the environment and the command line: code-page text.
        std::string location;
        if (!CodePage::appendUtf8(settings_.schemaLocation, location))
            throw ComError(status::kNoUnicodeTranslation, kXmlLayerSource,
                           "The schema location " + settings_.schemaLocation + " is not valid text in the code page " +
                               CodePage::name());
        document.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", location);
    }

    CSVRowBuilder builder(document, root);
    std::string_view line;
    for (;;) {
        CSVLineReader::Result result = input.next(line);
        if (result == CSVLineReader::Result::End) break;
        if (result == CSVLineReader::Result::Error) raiseFailure(4);
        // Counted before the row is built, so when appendRow throws, rowCount() already includes
        // the failing line.
        ++rowCount_;
        builder.splitLine(line);
        // A line without text, such as ",,", still gives an empty Row, since appendRow creates the
        // element before it looks at the columns.
        builder.appendRow();
    }
    input.close();

    if (settings_.validate) {
        ParseError error = document.validate();
        if (error.failed()) {
            // The details are printed here because raiseFailure is given only the number.
            writeErrLine("Validation Error");
            reportParseError(error);
            raiseFailure(5);
        }
    }
    document.save(settings_.outputPath);
}
