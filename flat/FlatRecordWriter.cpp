#include "flat/FlatRecordWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/FailureCode.h"

FlatRecordWriter::FlatRecordWriter(XmlDocument fileDescription, std::FILE* output)
    : RecordWriter(std::move(fileDescription), output) {
    if (format_.read(fileDescription_) != 0) raiseFailure(4);
    if (!format_.isFixed()) setRecordTerminator(format_.terminatorText());
    outputBuffer_.reserve(kOutputBufferSize);
}

std::int32_t FlatRecordWriter::writeRecord(XmlNode recordDescription) {
    char* record = record_.data();
    // Start from a clean record: blanks over the fixed length, zero bytes wherever
    // the previous record wrote.
    if (dirtyEnd_ > 0) std::memset(record, 0, static_cast<std::size_t>(dirtyEnd_));
    dirtyEnd_ = 0;
    recordLength_ = 0;
    if (format_.isFixed()) {
        std::memset(record, ' ', static_cast<std::size_t>(format_.fixedRecordLength()));
        dirtyEnd_ = format_.fixedRecordLength();
    }

    const FlatLayout* layout = layouts_.layoutOf(recordDescription);
    if (layout == nullptr) return 1;
    if (const std::int32_t status = placeFields(*layout); status != 0) return status;
    placeTag(layout->tag);

    if (format_.isFixed()) {
        recordLength_ = format_.fixedRecordLength();
    } else {
        record[recordLength_++] = recordTerminator_[0];
        if (recordTerminator_[1] != 0) record[recordLength_++] = recordTerminator_[1];
        dirtyEnd_ = std::max(dirtyEnd_, recordLength_);
    }
    return append(record, static_cast<std::size_t>(recordLength_));
}

std::int32_t FlatRecordWriter::placeFields(const FlatLayout& layout) {
    char* record = record_.data();
    char area[DataCell::kCapacity];
    std::int32_t cursor = 0;
    for (const FlatField& field : layout.fields) {
        const auto at = static_cast<std::size_t>(field.offset);
        const auto length = static_cast<std::size_t>(field.length);
        DataCell* cell = cursor <= lastCell_ ? cells_[static_cast<std::size_t>(cursor)].get() : nullptr;
        if (cell != nullptr && cell->getFieldNumber() == field.fieldNumber) {
            if (const std::int32_t status = cell->convertFromXML(); status != 0) return status;
            if (const std::int32_t status = cell->fitToField(); status != 0) return status;
            // Exactly Length bytes: zero bytes after a shorter content, a longer one cut.
            const auto used = std::min(static_cast<std::size_t>(cell->getField(area)), length);
            std::memcpy(record + at, area, used);
            std::memset(record + at + used, 0, length - used);
            cells_[static_cast<std::size_t>(cursor)].reset();
            ++cursor;
        } else {
            // Absent from the XML: the field keeps its layout, filled.
            if (!field.hasFill) (void)field.description.attributeText("FillCharacter");
            std::memset(record + at, field.fill, length);
        }
        recordLength_ = std::max(recordLength_, field.offset + field.length);
        dirtyEnd_ = std::max(dirtyEnd_, field.offset + field.length);
    }
    // Cells without a matching description are dropped with the record.
    clearCells();
    return 0;
}

void FlatRecordWriter::placeTag(const std::string& tag) {
    const auto tagLength = static_cast<std::size_t>(format_.tagLength());
    char* place = record_.data() + format_.tagOffset();
    std::memset(place, 0, tagLength);
    std::memcpy(place, tag.data(), std::min(tag.size(), tagLength));
    dirtyEnd_ = std::max(dirtyEnd_, format_.tagOffset() + format_.tagLength());
}

std::int32_t FlatRecordWriter::append(const char* bytes, std::size_t count) {
    if (outputBuffer_.size() + count > kOutputBufferSize) {
        if (flush() != 0) return 1;
    }
    outputBuffer_.insert(outputBuffer_.end(), bytes, bytes + count);
    return failed_ ? 1 : 0;
}

std::int32_t FlatRecordWriter::flush() {
    if (!outputBuffer_.empty() && !failed_) {
        if (std::fwrite(outputBuffer_.data(), 1, outputBuffer_.size(), output_) != outputBuffer_.size())
            failed_ = true;
    }
    outputBuffer_.clear();
    if (!failed_ && std::fflush(output_) != 0) failed_ = true;
    if (!failed_ && std::ferror(output_)) failed_ = true;
    return failed_ ? 1 : 0;
}
