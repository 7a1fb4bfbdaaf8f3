#include "flat/FlatRecordWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/Failure.h"
#include "common/Limits.h"

namespace {

// The TagValue of the record description in the code page; fails when it is longer
// than 1023 bytes or cannot be represented. A missing TagValue raises ComError.
std::string_view tagOf(const DescriptionElement& recordDescription) {
    const std::string_view text = recordDescription.text(Attribute::TagValue);
    const LocalText& tag = recordDescription.localTagValue();
    switch (tag.status) {
        case LocalText::Status::Ok: break;
        case LocalText::Status::TooLong:
            fail("Error - TagValue longer than " + std::to_string(limits::kText) + " characters in the description of " +
                 std::string(recordDescription.attribute(Attribute::ElementName).value_or(recordDescription.name())));
        case LocalText::Status::Unconvertible:
            fail("Error - TagValue not representable in the code page : " + std::string(text));
    }
    return tag.text;
}

}  // namespace

FlatRecordWriter::FlatRecordWriter(const FileDescription& description, ByteSink& output)
    : RecordWriter(output), format_(description) {
    if (!format_.isFixed()) setRecordTerminator(format_.terminatorText());
}

void FlatRecordWriter::writeRecord(const DescriptionElement& recordDescription) {
    char* data = record();
    // Start from a clean record: blanks over the fixed length, zero bytes wherever the
    // previous record wrote.
    if (dirtyEnd_ > 0) std::memset(data, 0, static_cast<std::size_t>(dirtyEnd_));
    dirtyEnd_ = 0;
    setRecordLength(0);
    if (format_.isFixed()) {
        std::memset(data, ' ', static_cast<std::size_t>(format_.fixedRecordLength()));
        dirtyEnd_ = format_.fixedRecordLength();
    }

    readFlatFields(recordDescription, FlatSide::Writing, fields_);
    const std::string_view tag = tagOf(recordDescription);
    placeFields();
    placeTag(tag);

    std::int32_t length = recordLength();
    if (format_.isFixed()) {
        length = format_.fixedRecordLength();
    } else {
        const char* terminator = recordTerminator();
        data[length++] = terminator[0];
        if (terminator[1] != 0) data[length++] = terminator[1];
        dirtyEnd_ = std::max(dirtyEnd_, length);
    }
    setRecordLength(length);
    writeOut(std::string_view(data, static_cast<std::size_t>(length)));
}

void FlatRecordWriter::placeFields() {
    char* data = record();
    char area[DataCell::kCapacity];
    std::int32_t cursor = 0;
    std::int32_t length = recordLength();
    for (const FlatField& field : fields_) {
        const auto at = static_cast<std::size_t>(field.offset);
        const auto size = static_cast<std::size_t>(field.length);
        DataCell* cell = cursor <= lastCell() ? this->cell(cursor) : nullptr;
        if (cell != nullptr && cell->getFieldNumber() == field.fieldNumber) {
            cell->convertFromXML();
            cell->fitToField();
            // Exactly Length bytes: zero bytes after a shorter content, a longer one cut.
            const auto used = std::min(static_cast<std::size_t>(cell->getField(area)), size);
            std::memcpy(data + at, area, used);
            std::memset(data + at + used, 0, size - used);
            releaseCell(cursor);
            ++cursor;
        } else {
            // Absent from the XML: the field keeps its layout, filled.
            const FillByte& fill = field.description->firstCharacterFill();
            if (fill.status == FillByte::Status::Absent) static_cast<void>(field.description->text(Attribute::FillCharacter));
            std::memset(data + at, fill.byte, size);
        }
        length = std::max(length, field.offset + field.length);
        dirtyEnd_ = std::max(dirtyEnd_, field.offset + field.length);
    }
    setRecordLength(length);
    // Cells without a matching description are dropped with the record.
    clearCells();
}

void FlatRecordWriter::placeTag(std::string_view tag) {
    const auto tagLength = static_cast<std::size_t>(format_.tagLength());
    char* place = record() + format_.tagOffset();
    std::memset(place, 0, tagLength);
    std::memcpy(place, tag.data(), std::min(tag.size(), tagLength));
    dirtyEnd_ = std::max(dirtyEnd_, format_.tagOffset() + format_.tagLength());
}
