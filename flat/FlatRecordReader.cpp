#include "flat/FlatRecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/Console.h"
#include "common/FailureCode.h"

namespace {
bool isBlank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }
}  // namespace

FlatRecordReader::FlatRecordReader(XmlDocument fileDescription) : RecordReader(std::move(fileDescription)) {
    if (format_.read(fileDescription_) != 0) raiseFailure(4);
    if (!format_.isFixed()) setRecordTerminator(format_.terminatorText());
}

std::int32_t FlatRecordReader::readRecord() {
    if (!format_.isFixed()) return readRecordVariableLength();
    return readFixedRecord();
}

bool FlatRecordReader::refill() {
    if (inputEnded_ || inputFailed_ || input_ == nullptr) return false;
    if (inputBuffer_.empty()) inputBuffer_.resize(kInputBufferSize);
    inputPos_ = 0;
    inputEnd_ = std::fread(inputBuffer_.data(), 1, inputBuffer_.size(), input_);
    if (inputEnd_ > 0) return true;
    if (std::ferror(input_)) inputFailed_ = true;
    else inputEnded_ = true;
    return false;
}

std::int32_t FlatRecordReader::readFixedRecord() {
    if (bufferedInput_ != input_) {
        // A new input stream: forget what was buffered from the previous one.
        bufferedInput_ = input_;
        inputPos_ = inputEnd_ = 0;
        inputEnded_ = inputFailed_ = false;
    }
    const auto wanted = static_cast<std::size_t>(format_.fixedRecordLength());
    char* record = record_.data();
    // Bytes past the record stay zero: the previous record had the same length.
    std::size_t got = 0;
    while (got < wanted) {
        if (inputPos_ == inputEnd_ && !refill()) break;
        const std::size_t n = std::min(wanted - got, inputEnd_ - inputPos_);
        std::memcpy(record + got, inputBuffer_.data() + inputPos_, n);
        inputPos_ += n;
        got += n;
    }
    if (got == wanted) {
        recordLength_ = static_cast<std::int32_t>(wanted);
        return recordLength_;
    }
    std::memset(record, 0, wanted);
    recordLength_ = 0;
    if (inputFailed_) return kStreamFailed;
    if (got > 0) {
        // The tail of a fixed file that is shorter than one record is not a record.
        writeErrLine("Warning - " + std::to_string(got) + " bytes after the last complete record of " +
                     std::to_string(wanted) + " bytes ignored");
    }
    return kEndOfInput;
}

std::int32_t FlatRecordReader::getRecordTag(char* tag) {
    return extractField(format_.tagOffset(), format_.tagLength(), tag);
}

std::int32_t FlatRecordReader::extractField(std::int32_t offset, std::int32_t length, char* buffer) {
    if (length < 0) length = 0;
    std::memset(buffer, 0, static_cast<std::size_t>(length) + 1);
    std::int32_t copied = 0;
    if (offset >= 0 && offset <= recordLength_) {
        const std::int32_t available = std::min(length, recordLength_ - offset);
        const char* source = record_.data() + offset;
        while (copied < available && source[copied] != '\0') {
            buffer[copied] = source[copied];
            ++copied;
        }
        while (copied > 0 && isBlank(buffer[copied - 1])) buffer[--copied] = '\0';
    }
    if (copied > 0) return 0;
    writeErrLine("Requested field with offset and length not present in record: " + std::to_string(offset) + " " +
                 std::to_string(length));
    const void* zero = std::memchr(record_.data(), 0, static_cast<std::size_t>(recordLength_));
    const std::size_t shown = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - record_.data())
                                   : static_cast<std::size_t>(recordLength_);
    writeErrLine(std::string_view(record_.data(), shown));
    return 1;
}

std::int32_t FlatRecordReader::parseRecord(XmlNode recordDescription) {
    const FlatLayout* layout = layouts_.layoutOf(recordDescription);
    if (layout == nullptr) return 1;
    for (const FlatField& field : layout->fields) {
        // The record ends before this field; the later fields are missing too.
        if (field.offset + 1 > recordLength_) return 0;
        const std::int32_t length = std::min(field.length, recordLength_ - field.offset);
        DataCell* cell = nullptr;
        if (const std::int32_t status = createDataCell(field.fieldNumber, field.description, cell); status != 0)
            return status;
        if (const std::int32_t status = cell->putField(record_.data() + field.offset, length); status != 0)
            return status;
    }
    return 0;
}
