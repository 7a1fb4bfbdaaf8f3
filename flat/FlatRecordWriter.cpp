#include "flat/FlatRecordWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/Failure.h"
#include "common/Limits.h"

FlatRecordWriter::FlatRecordWriter(const DescriptionTree& description, ByteSink& output)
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
    const std::string_view tag = recordDescription.tag();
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
            if (fill.status == FillByte::Status::Absent)
                static_cast<void>(field.description->text(Attribute::FillCharacter));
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
