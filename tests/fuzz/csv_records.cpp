// SPDX-License-Identifier: Apache-2.0
// The CSV record scanner on arbitrary input: every record read, split into cells against
// three fixed descriptions (different terminators and delimiters, a few columns or more
// columns than a record may have cells), converted and appended to a document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDescriptions.h"
#include "csv/CSVRecordReader.h"
#include "failure/Failure.h"
#include "io/ByteSource.h"
#include "xml/OutputDocument.h"

namespace {

constexpr int kMaxRecords = 64;

const char* const kTypes[] = {"AN", "N2", "R", "DYYYYMMDD", "DMMsDDsYYYY", "N0", "X12-TM", "X12-R"};

std::string column(int number) {
    return description_xml::column(number, "C" + std::to_string(number),
                                   std::string("DataType=\"") + kTypes[number % 8] + "\"");
}

// Column descriptions first, first + step, ... up to last.
std::string columns(int first, int last, int step) {
    std::string text;
    for (int n = first; n <= last; n += step) text += column(n);
    return text;
}

std::string description(const char* terminator, const char* columnDelimiter, const char* textDelimiter,
                        const std::string& columnDescriptions) {
    using namespace description_xml;
    return document("CSVFileDescription",
                    setting("RecordTerminator", terminator) + setting("ColumnDelimiter", columnDelimiter) +
                        setting("TextDelimiter", textDelimiter) + grammar("Rows", "", row("Row", columnDescriptions)));
}

struct Layout {
    fuzz::Description description;
    std::size_t blockSize;
};

// Line feed, comma and double quote with columns 1 to 8; carriage return and line feed,
// semicolon and apostrophe with every odd column up to 239 (more than a record's cells);
// a tilde, with one character as both delimiters and a repeated column description.
const Layout* layouts() {
    static const Layout all[] = {
        {fuzz::Description(description("U", ",", "22", columns(1, 8, 1))), 7},
        {fuzz::Description(description("W", ";", "'", columns(1, 239, 2))), 4096},
        {fuzz::Description(description("7E", "|", "|", column(1) + column(2) + column(2) + column(4))), 3},
    };
    return all;
}

void readAll(const Layout& layout, const std::string& input) {
    const DescriptionElement& row = layout.description.first("RowDescription");
    CSVRecordReader reader(layout.description.tree());
    reader.useInput(ByteSource::fromMemory(input, layout.blockSize), "input.csv");
    OutputDocument document;
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "Rows");
    for (int records = 0; records < kMaxRecords; ++records) {
        const std::int32_t status = reader.readRecord();
        if (status == RecordReader::kEndOfInput) break;
        if (status < 0) {
            FUZZ_CHECK(status == RecordReader::kRecordTooLong);
            FUZZ_CHECK(!reader.readFailure(status).lines().empty());
            break;
        }
        FUZZ_CHECK(status == reader.recordLength() && status < RecordHandler::kRecordSize);
        try {
            reader.parseRecord(row);
            fuzz::checkRecordCells(reader, true);
            reader.convertCellsToXML();
            fuzz::checkRecordCells(reader, true);
            reader.writeRecordToXML(document, root, row);
            FUZZ_CHECK(reader.lastCell() == -1);
        } catch (const Failure&) {
            fuzz::checkRecordCells(reader, true);
            reader.clearCells();
        }
    }
    fuzz::checkWellFormed(document.serialize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 3; ++i) readAll(layouts()[i], input);
    return 0;
}
