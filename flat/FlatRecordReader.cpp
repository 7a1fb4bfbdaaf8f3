// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatRecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "failure/Failure.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"

namespace {
// Reads flat-file records into the record buffer and cuts their tags and fields out of it.
// readRecord picks a reading path by the format and, when positions count characters, has
// measureRecord note where each character begins. getRecordTag, extractField and parseRecord then
// work on that current record through recordPositions and bytesOf, so the same code serves both
// units. A record must therefore be read before its tag or fields are asked for, and the next read
// replaces them.
bool isBlank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }
}  // namespace

// A fixed record (at most 999 positions) in characters fits into the record buffer.
static_assert(999 * limits::kMaxCharacterBytes < static_cast<std::size_t>(RecordHandler::kRecordSize));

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
    countWidthsIn(format_.characters());
    // One start per byte of a full buffer plus the closing length is the most a record needs, so
    // measuring does not have to grow the vector.
    if (format_.characters() != nullptr) starts_.reserve(static_cast<std::size_t>(kRecordSize) + 1);
}

std::int32_t FlatRecordReader::readRecord() {
    if (format_.characters() == nullptr) {
        if (!format_.isFixed()) return readRecordVariableLength();
        return readFixedRecord();
    }
    const std::int32_t status = format_.isFixed() ? readFixedCharacters() : readRecordVariableLength();
    // Measured whatever the status: after endOfFixedRecords the length is 0, which turns measured_
    // off, so starts of an earlier record are not used.
    measureRecord();
    return status;
}

void FlatRecordReader::measureRecord() {
    const CharacterMeasure& measure = *format_.characters();
    const std::string_view text(recordData(), static_cast<std::size_t>(recordLength()));
    // In a single-byte code page or an all-ASCII record a position equals its byte offset, so no
    // table is built.
    measured_ = !measure.isSingleByte() && utf8::asciiRun(text, 0) < text.size();
    if (!measured_) return;
    starts_.clear();
    // For a 4-byte record whose second of three characters takes two bytes, starts_ becomes 0, 1,
    // 3, 4: three positions, and bytesOf(1, 1) gives 2 bytes from byte 1.
    for (std::size_t at = 0; at < text.size(); at += measure.characterLength(text, at))
        starts_.push_back(static_cast<std::int32_t>(at));
    // A record that ends inside a character (a cut file) keeps what it holds of it.
    starts_.push_back(recordLength());
}

std::int32_t FlatRecordReader::readFixedCharacters() {
    const auto wanted = static_cast<std::size_t>(format_.fixedRecordLength());
    char* data = record();
    startRecord();
    // The bytes of the next `wanted` characters: known once they are in sight.
    const std::string_view ahead = input().peek(wanted * limits::kMaxCharacterBytes);
    std::size_t bytes = 0;
    const bool whole = format_.characters()->wholePrefix(ahead, wanted, bytes);
    // With too few characters left, the whole rest is consumed, so endOfFixedRecords can count it
    // in its warning.
    if (!whole) bytes = ahead.size();
    const std::size_t got = input().read(data, bytes);
    const auto previous = static_cast<std::size_t>(lastFixedBytes_);
    // Byte lengths vary between records of equal character count: after 12 bytes, a 10-byte record
    // leaves two old bytes, which are zeroed here.
    if (got < previous) std::memset(data + got, 0, previous - got);
    lastFixedBytes_ = static_cast<std::int32_t>(got);
    if (whole && got == bytes) {
        setRecordLength(static_cast<std::int32_t>(got));
        return recordLength();
    }
    // Nothing of a record remains after the call below: bytes past `got` were zeroed above, the
    // rest is cleared there.
    lastFixedBytes_ = 0;
    return endOfFixedRecords(got, got);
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
    // The bytes from `got` up to `wanted` may still hold the previous record, so the full length
    // is cleared.
    return endOfFixedRecords(got, wanted);
}

std::int32_t FlatRecordReader::endOfFixedRecords(std::size_t got, std::size_t cleared) {
    std::memset(record(), 0, cleared);
    setRecordLength(0);
    // Tested before the warning, so that a failed read is not reported as a short tail.
    if (input().failed()) return kStreamFailed;
    if (got > 0) {
        // The tail of a fixed file that is shorter than one record is not a record.
        reporter().errLine("Warning - " + std::to_string(got) + " bytes after the last complete record of " +
                           std::to_string(format_.fixedRecordLength()) + " " + std::string(format_.unit()) +
                           " ignored");
    }
    return kEndOfInput;
}

std::string_view FlatRecordReader::getRecordTag() {
    // The returned view points into tag_ and is overwritten by the next call.
    const std::size_t length = extractField(format_.tagOffset(), format_.tagLength(), tag_);
    return {tag_, length};
}

std::size_t FlatRecordReader::extractField(std::int32_t offset, std::int32_t length, char* buffer) const {
    if (length < 0) length = 0;
    std::memset(buffer, 0, static_cast<std::size_t>(length) + 1);
    std::int32_t copied = 0;
    // An offset equal to the record's positions passes but yields an empty span, which ends in the
    // failure below.
    if (offset >= 0 && offset <= recordPositions()) {
        const ByteSpan span = bytesOf(offset, std::min(length, recordPositions() - offset));
        const std::int32_t available = span.length;
        const char* source = recordData() + span.at;
        // Copying stops at the first zero byte, even inside the field. Afterwards trailing bytes
        // up to 0x20 are stripped, control characters included; isBlank compares unsigned, so
        // bytes from 0x80 up stay.
        while (copied < available && source[copied] != '\0') {
            buffer[copied] = source[copied];
            ++copied;
        }
        while (copied > 0 && isBlank(buffer[copied - 1])) buffer[--copied] = '\0';
    }
    // A field of blanks only counts as not present, just like one beyond the record.
    if (copied > 0) return static_cast<std::size_t>(copied);
    Failure failure("Requested field with offset and length not present in record: " + std::to_string(offset) + " " +
                    std::to_string(length));
    const void* zero = std::memchr(recordData(), 0, static_cast<std::size_t>(recordLength()));
    const std::size_t shown = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - recordData())
                                   : static_cast<std::size_t>(recordLength());
    failure.err(std::string(recordData(), shown));
    throw failure;
}

std::string FlatRecordReader::describeField(const DataCell& cell) const {
    // The cell was made from this description, whose positions parseRecord has read.
    const DescriptionElement& field = cell.fieldDescription();
    return "field " + printableText(field.text(Attribute::ElementName)) + " (offset " +
           std::to_string(field.numberOf(Attribute::Offset)) + ", length " +
           std::to_string(field.numberOf(Attribute::Length)) + ")";
}

void FlatRecordReader::parseRecord(const DescriptionElement& recordDescription) {
    readFlatFields(recordDescription, FlatSide::Reading, fields_);
    for (const FlatField& field : fields_) {
        // The record ends before this field; the later fields are missing too.
        if (field.offset + 1 > recordPositions()) return;
        // A field running past the end is shortened: offset 7, length 8 in a record of 10
        // positions gives 3. Unlike extractField, blanks and zero bytes are passed on to the cell.
        const ByteSpan span = bytesOf(field.offset, std::min(field.length, recordPositions() - field.offset));
        DataCell& cell = createDataCell(field.fieldNumber, *field.description);
        cell.putField(recordData() + span.at, span.length);
    }
}
