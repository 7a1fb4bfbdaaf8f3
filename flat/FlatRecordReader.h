// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record reader of the flat-file-to-XML program: reads fixed-length or terminated
// records, extracts their tags and turns their fields into cells. Positions count bytes,
// or characters of the code page when the format says so (Widths "characters").
#include <cstdint>
#include <string_view>
#include <vector>

#include "flat/FlatField.h"
#include "flat/FlatRecordFormat.h"
#include "legacy_to_xml/RecordReader.h"
#include "text/Limits.h"

class FlatRecordReader : public RecordReader {
public:
    // Bytes a buffer for extractField holds: a field of at most 1023 positions, each a
    // character of up to kMaxCharacterBytes bytes, and a terminating zero.
    static constexpr std::size_t kExtractBufferSize = limits::kText * limits::kMaxCharacterBytes + 1;

    // Reads the format description; a failure is thrown for unusable values, ComError
    // for missing elements or attributes.
    explicit FlatRecordReader(const DescriptionTree& description);
    // Reads the format description again (after the code page changed).
    void readFormat(const DescriptionTree& description);

    // The tag (TagInfo position) of the current record; the two-line report when the
    // record has none.
    [[nodiscard]] std::string_view getRecordTag() override;
    // One cell per field of the current record, up to the first field it lacks.
    void parseRecord(const DescriptionElement& recordDescription) override;
    // The next record: its length, kEndOfInput, kStreamFailed or kRecordTooLong.
    [[nodiscard]] std::int32_t readRecord() override;

    // Copies the field at offset/length of the current record into `buffer` (which
    // holds length + 1 bytes, or kExtractBufferSize when positions count characters),
    // trailing blanks removed; its length in bytes. Fails with the
    // two-line report ("Requested field with offset and length not present in record: "
    // with the position, then the record) when nothing is left.
    std::size_t extractField(std::int32_t offset, std::int32_t length, char* buffer) const;

    const FlatRecordFormat& format() const noexcept { return format_; }

protected:
    // A flat field is named by its ElementName and its place: "field Date (offset 7,
    // length 8)".
    std::string describeField(const DataCell& cell) const override;

private:
    // Where `length` positions from `offset` (both inside the record) lie in its bytes.
    struct ByteSpan {
        std::int32_t at;
        std::int32_t length;
    };
    // The terminator and the layout checks of the format just read.
    void takeFormat(const DescriptionTree& description);
    [[nodiscard]] std::int32_t readFixedRecord();
    [[nodiscard]] std::int32_t readFixedCharacters();
    // After `got` bytes that make no whole fixed record: the end of the input (with a
    // warning for those bytes) or a failed read; `cleared` bytes of the buffer are zeroed.
    [[nodiscard]] std::int32_t endOfFixedRecords(std::size_t got, std::size_t cleared);
    // Notes where the characters of the record just read begin (positions in characters).
    void measureRecord();
    // Positions in the current record: its bytes, or its characters.
    std::int32_t recordPositions() const noexcept {
        return measured_ ? static_cast<std::int32_t>(starts_.size()) - 1 : recordLength();
    }
    ByteSpan bytesOf(std::int32_t offset, std::int32_t length) const noexcept {
        if (!measured_) return {offset, length};
        const auto first = starts_[static_cast<std::size_t>(offset)];
        return {first, starts_[static_cast<std::size_t>(offset + length)] - first};
    }

    FlatRecordFormat format_;
    std::vector<FlatField> fields_;  // of the record being parsed; storage reused
    char tag_[kExtractBufferSize] = {};
    // With positions in characters: the byte offset of every character of the current
    // record, then its length (storage reused).
    std::vector<std::int32_t> starts_;
    // True when starts_ tells the positions: a record in characters that is not all
    // ASCII (in ASCII every byte is a character, as with positions in bytes).
    bool measured_ = false;
    // Bytes of the last fixed record read in characters (their lengths differ).
    std::int32_t lastFixedBytes_ = 0;
};
