// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record writer of X12 interchanges: one segment per record element, its elements
// joined by the element separator (empty positions between values kept, trailing ones
// left out), the components of a composite by the component separator, and the segment
// ended by the segment terminator. The delimiters come from the File Description
// Document.
//
// A value that holds the element separator, the component separator or the segment
// terminator fails: no receiver could read the segment. A field or composite element
// that repeats within its record is joined with the repetition separator, which the
// description must then set.
#include <cstdint>
#include <string>
#include <string_view>

#include "descriptions/DescriptionTree.h"
#include "xml_to_legacy/RecordWriter.h"

class X12RecordWriter : public RecordWriter {
public:
    // Reads the delimiters of `description`: SegmentTerminator (the first below the first
    // Delimiters element), ElementSeparator, ComponentSeparator, and the optional
    // RepetitionSeparator and ReleaseCharacter (the first anywhere). A missing required
    // setting raises ComError; a text that is no character, or two delimiters that are
    // one character, fail with an "Error - " line.
    X12RecordWriter(const DescriptionTree& description, ByteSink& output);

    char elementSeparator() const noexcept { return elementSeparator_; }
    char componentSeparator() const noexcept { return componentSeparator_; }
    // 0 when the description sets none.
    char repetitionSeparator() const noexcept { return repetitionSeparator_; }
    char releaseCharacter() const noexcept { return releaseCharacter_; }
    char segmentTerminator() const noexcept { return recordTerminator()[0]; }

    // The current cells as one segment of the description's TagValue.
    void writeRecord(const DescriptionElement& segmentDescription) override;

protected:
    // A composite element is a field element with element children.
    bool isCompositeElement(XmlNode field) const override;
    // Writes a segment of `tag` and `values` (element by element, each with its
    // separator; empty ones too unless `skipEmpty`), counted as one segment; a value
    // holding a delimiter fails, naming `names[i]` (not checked where that is null).
    void writeControlSegment(std::string_view tag, const std::string_view* values, const char* const* names,
                             std::size_t count, bool skipEmpty = false);
    // Segments of the current transaction set written so far.
    std::int64_t segmentCount() const noexcept { return segmentCount_; }
    void setSegmentCount(std::int64_t count) noexcept { segmentCount_ = count; }
    // Fails when `value` holds a delimiter (the repetition separator aside).
    void checkValue(std::string_view value, std::string_view name) const;

private:
    // `count` separators onto the segment being assembled; fails beyond a record's size.
    void appendSeparators(std::int32_t count, char separator);
    void appendSegment(std::string_view segment);

    char elementSeparator_ = 0;
    char componentSeparator_ = 0;
    char repetitionSeparator_ = 0;
    char releaseCharacter_ = 0;
    std::int64_t segmentCount_ = 0;
    // The segment being assembled; its room is kept from one segment to the next.
    std::string segment_;
};
