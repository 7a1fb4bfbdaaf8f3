// SPDX-License-Identifier: Apache-2.0
// The Row/Column row scanner on arbitrary input, and the CSV writer on the document it
// built. Up to the first row that fails (as the converter stops there), what the writer
// makes of the rows scans again into exactly the columns the input gave.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "failure/Failure.h"
#include "io/ByteSink.h"
#include "io/ByteSource.h"
#include "row_column/CSVRowBuilder.h"
#include "row_column/CSVRowWriter.h"
#include "xml/OutputDocument.h"
#include "xml/XmlDocument.h"

namespace {

using Columns = std::vector<std::optional<std::string>>;

// The columns of the row just scanned, 1 to lastColumn, as columnText gives them.
Columns columnsOf(const CSVRowBuilder& builder) {
    Columns columns;
    for (std::size_t n = 1; n <= builder.lastColumn(); ++n) {
        const auto text = builder.columnText(n);
        if (text) FUZZ_CHECK(!text->empty());
        columns.push_back(text ? std::optional<std::string>(*text) : std::nullopt);
    }
    if (builder.lastColumn() > 0) FUZZ_CHECK(columns.back().has_value());
    FUZZ_CHECK(!builder.columnText(0) && !builder.columnText(builder.lastColumn() + 1));
    return columns;
}

// Scans `input` in chunks; `onRow` gets every row and returns false to stop. False when
// the input ended inside quotes.
template <class OnRow>
bool scanRows(CSVRowBuilder& builder, ByteSource& input, OnRow onRow) {
    for (std::string_view chunk = input.nextChunk(); !chunk.empty(); chunk = input.nextChunk())
        while (!chunk.empty())
            if (builder.scan(chunk) == CSVRowBuilder::Scan::RowEnded && !onRow()) return true;
    try {
        if (builder.finishInput()) onRow();
    } catch (const Failure&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OutputDocument document;
    document.appendDeclaration();
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "CSVFile");
    CSVRowBuilder builder(document, root);
    std::vector<Columns> rows;
    bool complete = true;
    ByteSource input = ByteSource::fromMemory(std::string(reinterpret_cast<const char*>(data), size), 5);
    const bool closed = scanRows(builder, input, [&] {
        Columns columns = columnsOf(builder);
        try {
            builder.appendRow();
        } catch (const Failure&) {
            complete = false;
            return false;
        }
        rows.push_back(std::move(columns));
        return true;
    });
    complete = complete && closed;

    XmlDocument rowsDocument;
    rowsDocument.setValidateOnParse(false);
    FUZZ_CHECK(rowsDocument.loadMemory(document.serialize(), "rows.xml"));
    std::string csv;
    bool written = true;
    {
        ByteSink sink = ByteSink::toMemory(csv);
        CSVRowWriter writer(sink);
        for (const XmlNode& row : rowsDocument.elementsByTagName("Row")) {
            try {
                writer.writeRow(row);
            } catch (const Failure&) {
                written = false;
            }
        }
        FUZZ_CHECK(sink.close());
    }
    // A row that failed half-way may leave a column without content behind; every
    // complete row is written.
    if (!complete) return 0;
    FUZZ_CHECK(written);

    OutputDocument again;
    const OutputDocument::NodeId againRoot = again.appendElement(OutputDocument::kDocumentNode, "CSVFile");
    CSVRowBuilder reader(again, againRoot);
    ByteSource output = ByteSource::fromMemory(csv);
    std::size_t count = 0;
    FUZZ_CHECK(scanRows(reader, output, [&] {
        FUZZ_CHECK(count < rows.size());
        FUZZ_CHECK(columnsOf(reader) == rows[count]);
        ++count;
        return true;
    }));
    FUZZ_CHECK(count == rows.size());
    return 0;
}
