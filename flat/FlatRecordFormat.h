// SPDX-License-Identifier: Apache-2.0
#pragma once
// The physical layout of a flat file as its File Description Document gives it:
// fixed-length records (RecordFormat/Fixed Length) or records ended by a terminator
// (RecordFormat/<any other element> RecordTerminator), and the position of the tag that
// every record carries (TagInfo Offset, Length), and what positions count
// (Widths value="bytes", the default, or "characters" of the code page). Read once by
// the flat reader and the flat writer; fixed afterwards.
#include <cstdint>
#include <string>
#include <string_view>

#include "descriptions/DescriptionTree.h"
#include "text/CharacterMeasure.h"

class FlatRecordFormat {
public:
    // Attribute texts of Fixed Length, RecordTerminator and the TagInfo numbers hold at
    // most this many characters.
    static constexpr std::size_t kMaxShortText = 3;

    // Reads the format from the description. Missing elements or attributes raise
    // ComError; unusable values fail with an "Error - " line.
    explicit FlatRecordFormat(const DescriptionTree& description);

    bool isFixed() const noexcept { return fixedRecordLength_ > 0; }
    std::int32_t fixedRecordLength() const noexcept { return fixedRecordLength_; }
    std::int32_t tagOffset() const noexcept { return tagOffset_; }
    std::int32_t tagLength() const noexcept { return tagLength_; }
    // The RecordTerminator text of a terminated format (for setRecordTerminator).
    const std::string& terminatorText() const noexcept { return terminatorText_; }
    // With Widths "characters": the measure that offsets and lengths (of the fixed
    // record, the tag, the fields and their cells) count in; null when they count bytes.
    const CharacterMeasure* characters() const noexcept { return characters_; }
    // What offsets and lengths count, for messages: "bytes" or "characters".
    std::string_view unit() const noexcept { return characters_ != nullptr ? "characters" : "bytes"; }

private:
    std::int32_t fixedRecordLength_ = 0;
    std::int32_t tagOffset_ = 0;
    std::int32_t tagLength_ = 0;
    std::string terminatorText_;
    const CharacterMeasure* characters_ = nullptr;
};

// Reads a short decimal attribute (at most `maxText` characters) that must lie in
// [minimum, maximum]; fails with "Error - unsupported <element> <attribute> ..."
// otherwise. A missing attribute raises ComError.
std::int32_t readFlatNumber(const DescriptionElement& element, Attribute attribute, std::size_t maxText, long minimum,
                            long maximum);
// The same, checked inline: field positions are read for every record.
inline std::int32_t flatNumber(const DescriptionElement& element, Attribute attribute, std::size_t maxText,
                               long minimum, long maximum) {
    const AttributeValue& value = element.value(attribute);
    if (value.present && value.text.size() <= maxText && value.number >= minimum && value.number <= maximum) [[likely]]
        return static_cast<std::int32_t>(value.number);
    return readFlatNumber(element, attribute, maxText, minimum, maximum);
}
