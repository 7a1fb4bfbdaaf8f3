#pragma once
// The record reader of the flat-file-to-XML program: reads fixed-length or
// terminated records, extracts their tags and turns their fields into cells.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "flat/FlatFieldLayouts.h"
#include "flat/FlatRecordFormat.h"
#include "source/RecordReader.h"

class FlatRecordReader : public RecordReader {
public:
    // Reads the format description; failure code 4 after the message for unusable
    // values, ComError for missing elements or attributes.
    explicit FlatRecordReader(XmlDocument fileDescription);

    // The tag (TagInfo position) of the current record into a 1024-byte field.
    [[nodiscard]] std::int32_t getRecordTag(char* tag) override;
    // One cell per field of the current record, up to the first field it lacks.
    [[nodiscard]] std::int32_t parseRecord(XmlNode recordDescription) override;
    // The next record: its length, kEndOfInput, kStreamFailed or kRecordTooLong.
    [[nodiscard]] std::int32_t readRecord() override;

    // Copies the field at offset/length of the current record into `buffer` (which
    // holds length + 1 bytes), trailing blanks removed; 1 after the two-line report
    // when nothing is left.
    [[nodiscard]] std::int32_t extractField(std::int32_t offset, std::int32_t length, char* buffer);

    const FlatRecordFormat& format() const noexcept { return format_; }

private:
    [[nodiscard]] std::int32_t readFixedRecord();
    // Refills the input buffer; false at the end of the input or after a failure.
    bool refill();

    FlatRecordFormat format_;
    FlatFieldLayouts layouts_{FlatFieldLayouts::Side::Reading};

    // Fixed records are cut out of a large input buffer of their own.
    static constexpr std::size_t kInputBufferSize = 1 << 20;
    std::vector<char> inputBuffer_;
    std::size_t inputPos_ = 0;
    std::size_t inputEnd_ = 0;
    std::FILE* bufferedInput_ = nullptr;
    bool inputEnded_ = false;
    bool inputFailed_ = false;
};
