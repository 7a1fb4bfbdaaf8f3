#pragma once
// The record writer of the XML-to-flat-file program: places the cells of one
// record at their positions, fills absent fields, stamps the record's tag and
// writes the record (fixed length, or followed by its terminator).
//
// Records go through an output buffer of its own that is handed to the stream in
// large blocks; `flush` must be called before the stream is closed (the flat
// converter does so at the end of every document).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flat/FlatFieldLayouts.h"
#include "flat/FlatRecordFormat.h"
#include "target/RecordWriter.h"

class FlatRecordWriter : public RecordWriter {
public:
    // Reads the format description; failure code 4 after the message for unusable
    // values, ComError for missing elements or attributes.
    FlatRecordWriter(XmlDocument fileDescription, std::FILE* output);

    // Converts the cells of the current record and writes it; 0, 1 after a failed
    // write (no message), or the status of a failed cell operation.
    [[nodiscard]] std::int32_t writeRecord(XmlNode recordDescription) override;

    // Hands the buffered records to the stream and flushes it; 1 when it failed.
    [[nodiscard]] std::int32_t flush();

    const FlatRecordFormat& format() const noexcept { return format_; }

private:
    [[nodiscard]] std::int32_t placeFields(const FlatLayout& layout);
    void placeTag(const std::string& tag);
    [[nodiscard]] std::int32_t append(const char* bytes, std::size_t count);

    FlatRecordFormat format_;
    FlatFieldLayouts layouts_{FlatFieldLayouts::Side::Writing};
    // Highest record position written for the previous record (fields and tag).
    std::int32_t dirtyEnd_ = 0;

    static constexpr std::size_t kOutputBufferSize = 1 << 20;
    std::vector<char> outputBuffer_;
    bool failed_ = false;
};
