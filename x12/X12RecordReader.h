// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record reader of X12 interchanges: its records are segments, ended by the segment
// terminator and split into elements (and composite components) by the element and
// component separators that the interchange header sets.
//
// A segment description is a record description whose element children describe the
// elements by position (FieldNumber); a CompositeStructureDescription describes a
// composite element, its children the components (SubFieldNumber). Matching moves
// forward only, so descriptions come in ascending order.
#include <cstdint>
#include <string>
#include <string_view>

#include "legacy_to_xml/RecordReader.h"
#include "x12/X12Tolerance.h"

class X12RecordReader : public RecordReader {
public:
    X12RecordReader() = default;

    void setDelimiters(char elementSeparator, char componentSeparator, char segmentTerminator) noexcept;
    char elementSeparator() const noexcept { return elementSeparator_; }
    char componentSeparator() const noexcept { return componentSeparator_; }
    char segmentTerminator() const noexcept { return recordTerminator()[0]; }
    // The repetition separator (0 for none); only tolerant reading looks at it.
    void setRepetitionSeparator(char separator) noexcept { repetitionSeparator_ = separator; }
    char repetitionSeparator() const noexcept { return repetitionSeparator_; }

    // What tolerant reading (-t) allows, and its warnings.
    X12Tolerance& tolerance() noexcept { return tolerance_; }
    const X12Tolerance& tolerance() const noexcept { return tolerance_; }

    // The next segment: its length (0 or more), kEndOfInput, kStreamFailed or
    // kRecordTooLong. Carriage returns and line feeds right after the terminator (most
    // interchanges put a line break after every segment) are passed over, unless they
    // are delimiters themselves. Tolerant reading also passes over blanks and tabs there
    // and empty segments, and drops the separators that end a segment or a composite.
    [[nodiscard]] std::int32_t readRecord() override;
    // The text before the first element separator, when that stands among the first four
    // characters (at most three characters, possibly none); fails with "Error - no
    // segment tag in input segment: " and the segment otherwise.
    [[nodiscard]] std::string_view getRecordTag() override;
    // One cell per element or component that holds data, matched to the descriptions by
    // position; fails with the not-in-grammar lines, the five-line parse error report, or
    // an "Error - " line for a component separator in an element that is not a composite.
    void parseRecord(const DescriptionElement& segmentDescription) override;
    // The record element, with one element per simple value and one composite element
    // holding its components.
    void writeRecordToXML(OutputDocument& document, OutputDocument::NodeId parent,
                          const DescriptionElement& segmentDescription) override;

    // The current segment's text.
    std::string_view segmentText() const noexcept { return {recordData(), static_cast<std::size_t>(recordLength())}; }
    // Whether the current segment's tag is `tag` (never failing, whatever the segment).
    bool segmentIs(std::string_view tag) const noexcept;

    // What was wrong with the current segment, for an acknowledgment that reports it: an
    // element error code (3 too many data elements, 5 too long, 6 invalid character, 8
    // invalid date, 9 invalid time) with the element's position and value, or none (the
    // code empty) for a segment that could not be split or matched at all.
    struct Fault {
        std::string_view code;
        long element = 0;
        long component = 0;
        std::string value;
    };
    // The fault of the current segment, after a failure while it was in work: the one
    // parseRecord met, or, when it was parsed, the value whose cell refused it (found by
    // parsing it once more and converting its values one by one). `parsed` says whether
    // parseRecord was reached for it at all.
    Fault currentFault(bool& parsed);
    // Notes the fault parseRecord is about to fail with (element `element`, component
    // `component`).
    void noteFault(std::string_view code, long element, long component);

protected:
    std::string_view recordWord() const noexcept override { return "segment"; }
    std::string_view fieldWord() const noexcept override { return "element"; }
    // Passes over the carriage returns and line feeds that follow a terminator (and with
    // tolerance blanks and tabs).
    void skipLineEnds();

private:
    // Drops the element, component and repetition separators that end the current
    // segment or one of its composites (the tag's separator stays); the new length.
    std::int32_t dropTrailingSeparators(std::int32_t length);

    char elementSeparator_ = 0;
    char componentSeparator_ = 0;
    char repetitionSeparator_ = 0;
    char tag_[4] = {};
    X12Tolerance tolerance_;
    // The segment parseRecord last began (its number), the description it used, and the
    // fault it noted.
    std::uint64_t parsedSegment_ = 0;
    const DescriptionElement* parsedDescription_ = nullptr;
    Fault fault_;
};
