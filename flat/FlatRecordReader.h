// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record reader of the flat-file-to-XML program: reads fixed-length or terminated
// records, extracts their tags and turns their fields into cells.
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/Limits.h"
#include "flat/FlatField.h"
#include "flat/FlatRecordFormat.h"
#include "source/RecordReader.h"

class FlatRecordReader : public RecordReader {
public:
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
    // holds length + 1 bytes), trailing blanks removed; its length. Fails with the
    // two-line report ("Requested field with offset and length not present in record: "
    // with the position, then the record) when nothing is left.
    std::size_t extractField(std::int32_t offset, std::int32_t length, char* buffer) const;

    const FlatRecordFormat& format() const noexcept { return format_; }

private:
    // The terminator and the layout checks of the format just read.
    void takeFormat(const DescriptionTree& description);
    [[nodiscard]] std::int32_t readFixedRecord();

    FlatRecordFormat format_;
    std::vector<FlatField> fields_;  // of the record being parsed; storage reused
    char tag_[limits::kTextField] = {};
};
