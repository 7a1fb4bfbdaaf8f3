// SPDX-License-Identifier: Apache-2.0
// The flat record reader on arbitrary input, with a fixed-length and a terminated
// description: every record read, its tag taken, the fields of the record description
// of that tag extracted and parsed into cells, converted and appended to a document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzDescriptions.h"
#include "failure/Failure.h"
#include "flat/FlatRecordReader.h"
#include "io/ByteSource.h"
#include "xml/OutputDocument.h"

namespace {

constexpr int kMaxRecords = 64;

std::string field(int number, int offset, int length, const char* name, const char* type) {
    return description_xml::field(number, offset, length, name, std::string("DataType=\"") + type + "\"");
}

using description_xml::record;

// Records of 80 bytes, or records ended by carriage return and line feed, which may also
// be long (fields up to a cell's capacity, far behind the start of the record).
std::string description(bool fixed) {
    std::string grammar =
        record("Header", "HDR",
               field(1, 3, 10, "Number", "AN") + field(2, 13, 8, "Date", "DYYYYMMDD") +
                   field(3, 21, 10, "Due", "DMMsDDsYYYY") + field(4, 31, 30, "Name", "AN")) +
        "<GroupDescription ElementName=\"Item\" TagValue=\"LIN\">" +
        record("Line", "LIN",
               field(1, 3, 4, "Line", "N0") + field(2, 7, 9, "Price", "N2") + field(3, 16, 11, "Amount", "R") +
                   field(4, 27, 6, "Date", "X12-DT") + field(5, 33, 6, "Time", "X12-TM")) +
        record("Note", "NTE", field(1, 3, 60, "Text", "AN")) + "</GroupDescription>" +
        record("Total", "TOT", field(1, 3, 5, "Count", "X12-N0") + field(2, 8, 13, "Sum", "X12-R"));
    if (!fixed) grammar += record("Long", "LNG", field(1, 3, 1024, "Head", "AN") + field(2, 9000, 1024, "Tail", "AN"));
    return description_xml::document("FlatFileDescription",
                                     std::string("<RecordFormat>") +
                                         (fixed ? "<Fixed Length=\"80\"/>" : "<Terminated RecordTerminator=\"W\"/>") +
                                         "</RecordFormat><TagInfo Offset=\"0\" Length=\"3\"/>" +
                                         description_xml::grammar("Invoice", "HDR", grammar));
}

bool isBlank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }

// A field extracted from the current record: a non-empty prefix of the record's bytes at
// that position, ending before the first zero byte and without trailing blanks; the rest
// of the buffer zero.
void checkExtract(const FlatRecordReader& reader, std::int32_t offset, std::int32_t length) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, 'x');
    std::size_t extracted = 0;
    try {
        extracted = reader.extractField(offset, length, buffer.data());
    } catch (const Failure&) {
        return;
    }
    FUZZ_CHECK(extracted >= 1 && extracted <= static_cast<std::size_t>(length));
    FUZZ_CHECK(offset + static_cast<std::int32_t>(extracted) <= reader.recordLength());
    FUZZ_CHECK(std::memcmp(buffer.data(), reader.recordData() + offset, extracted) == 0);
    FUZZ_CHECK(std::memchr(buffer.data(), 0, extracted) == nullptr);
    FUZZ_CHECK(!isBlank(buffer[extracted - 1]));
    for (std::size_t i = extracted; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == '\0');
}

// The record description whose TagValue is `tag`, or null.
const DescriptionElement* recordFor(const DescriptionTree& tree, std::string_view tag) {
    for (const DescriptionElement* candidate : tree.elementsNamed("RecordDescription"))
        if (candidate->tag() == tag) return candidate;
    return nullptr;
}

void readAll(const fuzz::Description& description, bool fixed, const std::string& input) {
    FlatRecordReader reader(description.tree());
    FUZZ_CHECK(reader.format().isFixed() == fixed);
    reader.useInput(ByteSource::fromMemory(input, 5), "input.dat");
    OutputDocument document;
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "Invoice");
    for (int records = 0; records < kMaxRecords; ++records) {
        const std::int32_t status = reader.readRecord();
        if (status == RecordReader::kEndOfInput) break;
        if (status < 0) {
            FUZZ_CHECK(!fixed && status == RecordReader::kRecordTooLong);
            FUZZ_CHECK(!reader.readFailure(status).lines().empty());
            break;
        }
        FUZZ_CHECK(status == reader.recordLength() && status < RecordHandler::kRecordSize);
        if (fixed) FUZZ_CHECK(status == 80);

        const DescriptionElement* matched = nullptr;
        try {
            const std::string_view tag = reader.getRecordTag();
            FUZZ_CHECK(!tag.empty() && tag.size() <= 3);
            matched = recordFor(description.tree(), tag);
        } catch (const Failure&) {}
        // A record of no known kind is split by the first description all the same.
        const DescriptionElement& recordDescription =
            matched != nullptr ? *matched : description.first("RecordDescription");
        checkExtract(reader, 0, 3);
        for (const DescriptionElement* field : recordDescription.descendants(FieldList::FlatFields))
            checkExtract(reader, static_cast<std::int32_t>(field->numberOf(Attribute::Offset)),
                         static_cast<std::int32_t>(field->numberOf(Attribute::Length)));
        try {
            reader.parseRecord(recordDescription);
            fuzz::checkRecordCells(reader, false);
            reader.convertCellsToXML();
            fuzz::checkRecordCells(reader, false);
            reader.writeRecordToXML(document, root, recordDescription);
            FUZZ_CHECK(reader.lastCell() == -1);
        } catch (const Failure&) {
            fuzz::checkRecordCells(reader, false);
            reader.clearCells();
        }
    }
    fuzz::checkWellFormed(document.serialize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Description fixed(description(true));
    static const fuzz::Description terminated(description(false));
    const std::string input(reinterpret_cast<const char*>(data), size);
    readAll(fixed, true, input);
    readAll(terminated, false, input);
    return 0;
}
