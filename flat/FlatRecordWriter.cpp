#include "flat/FlatRecordWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/CodePage.h"
#include "common/Console.h"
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
    if (format_.isFixed()) std::memset(record, ' ', static_cast<std::size_t>(format_.fixedRecordLength()));
    recordLength_ = 0;
    dirtyEnd_ = format_.isFixed() ? format_.fixedRecordLength() : 0;

    if (const std::int32_t status = placeFields(recordDescription); status != 0) return status;
    if (const std::int32_t status = placeTag(recordDescription); status != 0) return status;

    if (format_.isFixed()) {
        recordLength_ = format_.fixedRecordLength();
    } else {
        record[recordLength_++] = recordTerminator_[0];
        if (recordTerminator_[1] != 0) record[recordLength_++] = recordTerminator_[1];
        dirtyEnd_ = std::max(dirtyEnd_, recordLength_);
    }
    return append(record, static_cast<std::size_t>(recordLength_));
}

std::int32_t FlatRecordWriter::placeFields(XmlNode recordDescription) {
    const std::vector<FlatField>* fields = layouts_.fieldsOf(recordDescription);
    if (fields == nullptr) return 1;
    char* record = record_.data();
    char area[DataCell::kCapacity];
    std::int32_t cursor = 0;
    for (const FlatField& field : *fields) {
        const auto at = static_cast<std::size_t>(field.offset);
        const auto length = static_cast<std::size_t>(field.length);
        DataCell* cell = cursor <= lastCell_ ? cells_[static_cast<std::size_t>(cursor)].get() : nullptr;
        if (cell != nullptr && cell->getFieldNumber() == field.fieldNumber) {
            if (const std::int32_t status = cell->convertFromXML(); status != 0) return status;
            if (const std::int32_t status = cell->fitToField(); status != 0) return status;
            std::memset(area, 0, sizeof area);
            cell->getField(area);
            std::memcpy(record + at, area, length);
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

std::int32_t FlatRecordWriter::placeTag(XmlNode recordDescription) {
    const std::string_view tagValue = recordDescription.attributeText("TagValue");
    char tag[1024];
    std::size_t length = 0;
    const CodePage::Result converted = CodePage::toLocal(tagValue, tag, sizeof tag, length);
    if (converted == CodePage::Result::TooLong) {
        writeErrLine(std::string("Error - TagValue longer than 1023 characters : ")
                         .append(recordDescription.attribute("ElementName").value_or(recordDescription.name())));
        return 1;
    }
    if (converted != CodePage::Result::Ok) {
        writeErrLine(std::string("Error - TagValue not representable in the code page : ").append(tagValue));
        return 1;
    }
    const auto tagLength = static_cast<std::size_t>(format_.tagLength());
    char* place = record_.data() + format_.tagOffset();
    std::memset(place, 0, tagLength);
    std::memcpy(place, tag, std::min(length, tagLength));
    dirtyEnd_ = std::max(dirtyEnd_, format_.tagOffset() + format_.tagLength());
    return 0;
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
