// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatRecordWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "failure/Failure.h"
#include "text/CodePage.h"
#include "text/Limits.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"

FlatRecordWriter::FlatRecordWriter(const DescriptionTree& description, ByteSink& output)
    : RecordWriter(output), format_(description) {
    if (!format_.isFixed()) setRecordTerminator(format_.terminatorText());
    checkRecordLayouts(description, format_, FlatSide::Writing);
    countWidthsIn(format_.characters());
    if (format_.characters() != nullptr) characters_.emplace(*format_.characters());
}

void FlatRecordWriter::writeRecord(const DescriptionElement& recordDescription) {
    char* data = record();
    // Start from a clean record: blanks over the fixed length, zero bytes wherever the
    // previous record wrote.
    if (dirtyEnd_ > 0) std::memset(data, 0, static_cast<std::size_t>(dirtyEnd_));
    dirtyEnd_ = 0;
    setRecordLength(0);
    if (format_.isFixed() && !characters_) {
        std::memset(data, ' ', static_cast<std::size_t>(format_.fixedRecordLength()));
        dirtyEnd_ = format_.fixedRecordLength();
    }

    readFlatFields(recordDescription, FlatSide::Writing, fields_);
    const std::string_view tag = recordDescription.tag();
    if (characters_) {
        characters_->clear();
        placeFields();
        characters_->add(format_.tagOffset(), format_.tagLength(), tag);
        // A fixed record is that many characters; a terminated one ends with its last
        // field, as in bytes. Either way the terminator must still fit behind it.
        const std::int32_t positions = format_.isFixed() ? format_.fixedRecordLength() : recordLength();
        const std::int32_t bytes = characters_->layOut(data, kRecordSize - 2, positions, format_.isFixed() ? ' ' : '\0',
                                                       recordDescription.text(Attribute::ElementName));
        setRecordLength(bytes);
        dirtyEnd_ = std::max(dirtyEnd_, bytes);
    } else {
        placeFields();
        placeTag(tag);
    }

    std::int32_t length = recordLength();
    if (format_.isFixed()) {
        if (!characters_) length = format_.fixedRecordLength();
    } else {
        checkTerminator(recordDescription, std::string_view(data, static_cast<std::size_t>(length)));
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
            convertCell(*cell, true);
            // Exactly Length bytes: zero bytes after a shorter content, a longer one cut (in a
            // multi-byte code page before the character that would not fit whole).
            const auto content = static_cast<std::size_t>(cell->getField(area));
            if (characters_) {
                characters_->add(field.offset, field.length, std::string_view(area, content));
            } else {
                const std::size_t used = content <= size      ? content
                                         : CodePage::isUtf8() ? utf8::cutPoint(std::string_view(area, content), size)
                                                              : size;
                std::memcpy(data + at, area, used);
                std::memset(data + at + used, 0, size - used);
            }
            releaseCell(cursor);
            ++cursor;
        } else {
            // Absent from the XML: the field keeps its layout, filled.
            const FillByte& fill = field.description->firstCharacterFill();
            if (fill.status == FillByte::Status::Absent)
                static_cast<void>(field.description->text(Attribute::FillCharacter));
            if (characters_)
                characters_->addFill(field.offset, field.length, fill.byte);
            else
                std::memset(data + at, fill.byte, size);
        }
        length = std::max(length, field.offset + field.length);
        dirtyEnd_ = std::max(dirtyEnd_, field.offset + field.length);
    }
    setRecordLength(length);
    // A cell left over is a second value for a field that holds one (a repeated field
    // element): it is not dropped in silence.
    if (cursor <= lastCell()) {
        const DataCell& extra = *cell(cursor);
        fail("Error - Value of " + std::string(extra.fieldDescription().text(Attribute::ElementName)) +
             " cannot be written to the flat file (its field element occurs more than once in the record): " +
             printableText(extra.text(), 200));
    }
    clearCells();
}

void FlatRecordWriter::checkTerminator(const DescriptionElement& recordDescription, std::string_view bytes) const {
    // Read back, the terminator inside a record would end it there and forge a record
    // of the rest; with a two-byte terminator a last byte that is its first byte would
    // be taken for part of it.
    const char* terminator = recordTerminator();
    std::size_t at = std::string_view::npos;
    if (terminator[1] == 0) {
        at = bytes.find(terminator[0]);
    } else {
        at = bytes.find(std::string_view(terminator, 2));
        if (at == std::string_view::npos && !bytes.empty() && bytes.back() == terminator[0]) at = bytes.size() - 1;
    }
    if (at == std::string_view::npos) return;
    const auto holds = [at](ByteSpan span) {
        return at >= static_cast<std::size_t>(span.at) && at < static_cast<std::size_t>(span.at + span.length);
    };
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const ByteSpan span = fieldBytes(i);
        if (!holds(span)) continue;
        fail(
            "Error - Value of " + std::string(fields_[i].description->text(Attribute::ElementName)) +
            " cannot be written to the flat file (it holds the record terminator): " +
            printableText(bytes.substr(static_cast<std::size_t>(span.at), static_cast<std::size_t>(span.length)), 200));
    }
    const std::string recordName(recordDescription.text(Attribute::ElementName));
    if (holds(tagBytes()))
        fail("Error - TagValue of " + recordName +
             " cannot be written to the flat file (it holds the record terminator)");
    fail("Error - A record of " + recordName +
         " cannot be written to the flat file (the record terminator stands where no field is placed)");
}

FlatRecordWriter::ByteSpan FlatRecordWriter::fieldBytes(std::size_t index) const noexcept {
    if (characters_) {
        const FlatCharacterRecord::Span span = characters_->placed(index);
        return {span.at, span.length};
    }
    return {fields_[index].offset, fields_[index].length};
}

FlatRecordWriter::ByteSpan FlatRecordWriter::tagBytes() const noexcept {
    // The tag is the piece added after the fields.
    if (characters_) {
        const FlatCharacterRecord::Span span = characters_->placed(fields_.size());
        return {span.at, span.length};
    }
    return {format_.tagOffset(), format_.tagLength()};
}

void FlatRecordWriter::placeTag(std::string_view tag) {
    const auto tagLength = static_cast<std::size_t>(format_.tagLength());
    char* place = record() + format_.tagOffset();
    std::memset(place, 0, tagLength);
    std::memcpy(place, tag.data(), std::min(tag.size(), tagLength));
    dirtyEnd_ = std::max(dirtyEnd_, format_.tagOffset() + format_.tagLength());
}
