// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record writer of the XML-to-flat-file program: places the cells of one record at
// their positions, fills absent fields, stamps the record's tag and writes the record
// (fixed length, or followed by its terminator) in one piece. Positions count bytes, or
// characters of the code page when the format says so (Widths "characters").
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "flat/FlatCharacterRecord.h"
#include "flat/FlatField.h"
#include "flat/FlatRecordFormat.h"
#include "xml_to_legacy/RecordWriter.h"

class FlatRecordWriter : public RecordWriter {
public:
    // Reads the format description; a failure is thrown for unusable values, ComError
    // for missing elements or attributes.
    FlatRecordWriter(const DescriptionTree& description, ByteSink& output);

    // Converts the cells of the current record and writes it; fails after a failed write
    // (without a message) or with the message of a failed cell operation.
    void writeRecord(const DescriptionElement& recordDescription) override;

    const FlatRecordFormat& format() const noexcept { return format_; }

private:
    struct ByteSpan {
        std::int32_t at;
        std::int32_t length;
    };
    // Places the fields' values and fills: into the record at their byte offsets, or
    // with positions in characters as pieces of the record laid out afterwards.
    void placeFields();
    // Where a field (by its index in fields_) and the tag lie in the record's bytes.
    ByteSpan fieldBytes(std::size_t index) const noexcept;
    ByteSpan tagBytes() const noexcept;
    // Fails when the record's bytes hold the record terminator, naming what holds it.
    void checkTerminator(const DescriptionElement& recordDescription, std::string_view bytes) const;
    void placeTag(std::string_view tag);

    FlatRecordFormat format_;
    std::vector<FlatField> fields_;  // of the record being written; storage reused
    // With positions in characters: the pieces of the record being written.
    std::optional<FlatCharacterRecord> characters_;
    // Highest record position written for the previous record (fields and tag).
    std::int32_t dirtyEnd_ = 0;
};
