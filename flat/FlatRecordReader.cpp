// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatRecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/Console.h"
#include "common/Failure.h"

namespace {
bool isBlank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }
}  // namespace

FlatRecordReader::FlatRecordReader(const DescriptionTree& description) : format_(description) {
    takeFormat(description);
}

void FlatRecordReader::readFormat(const DescriptionTree& description) {
    format_ = FlatRecordFormat(description);
    takeFormat(description);
}

void FlatRecordReader::takeFormat(const DescriptionTree& description) {
    if (!format_.isFixed()) setRecordTerminator(format_.terminatorText());
    checkRecordLayouts(description, format_, FlatSide::Reading);
}

std::int32_t FlatRecordReader::readRecord() {
    if (!format_.isFixed()) return readRecordVariableLength();
    return readFixedRecord();
}

std::int32_t FlatRecordReader::readFixedRecord() {
    const auto wanted = static_cast<std::size_t>(format_.fixedRecordLength());
    char* data = record();
    startRecord();
    // Bytes past the record stay zero: the previous record had the same length.
    const std::size_t got = input().read(data, wanted);
    if (got == wanted) {
        setRecordLength(static_cast<std::int32_t>(wanted));
        return recordLength();
    }
    std::memset(data, 0, wanted);
    setRecordLength(0);
    if (input().failed()) return kStreamFailed;
    if (got > 0) {
        // The tail of a fixed file that is shorter than one record is not a record.
        writeErrLine("Warning - " + std::to_string(got) + " bytes after the last complete record of " +
                     std::to_string(wanted) + " bytes ignored");
    }
    return kEndOfInput;
}

std::string_view FlatRecordReader::getRecordTag() {
    const std::size_t length = extractField(format_.tagOffset(), format_.tagLength(), tag_);
    return {tag_, length};
}

std::size_t FlatRecordReader::extractField(std::int32_t offset, std::int32_t length, char* buffer) const {
    if (length < 0) length = 0;
    std::memset(buffer, 0, static_cast<std::size_t>(length) + 1);
    std::int32_t copied = 0;
    if (offset >= 0 && offset <= recordLength()) {
        const std::int32_t available = std::min(length, recordLength() - offset);
        const char* source = recordData() + offset;
        while (copied < available && source[copied] != '\0') {
            buffer[copied] = source[copied];
            ++copied;
        }
        while (copied > 0 && isBlank(buffer[copied - 1])) buffer[--copied] = '\0';
    }
    if (copied > 0) return static_cast<std::size_t>(copied);
    Failure failure("Requested field with offset and length not present in record: " + std::to_string(offset) + " " +
                    std::to_string(length));
    const void* zero = std::memchr(recordData(), 0, static_cast<std::size_t>(recordLength()));
    const std::size_t shown = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - recordData())
                                   : static_cast<std::size_t>(recordLength());
    failure.err(std::string(recordData(), shown));
    throw failure;
}

void FlatRecordReader::parseRecord(const DescriptionElement& recordDescription) {
    readFlatFields(recordDescription, FlatSide::Reading, fields_);
    for (const FlatField& field : fields_) {
        // The record ends before this field; the later fields are missing too.
        if (field.offset + 1 > recordLength()) return;
        const std::int32_t length = std::min(field.length, recordLength() - field.offset);
        DataCell& cell = createDataCell(field.fieldNumber, *field.description);
        cell.putField(recordData() + field.offset, length);
    }
}
