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

#include "source/RecordReader.h"

class X12RecordReader : public RecordReader {
public:
    X12RecordReader() = default;

    void setDelimiters(char elementSeparator, char componentSeparator, char segmentTerminator) noexcept;
    char elementSeparator() const noexcept { return elementSeparator_; }
    char componentSeparator() const noexcept { return componentSeparator_; }
    char segmentTerminator() const noexcept { return recordTerminator()[0]; }

    // The next segment: its length (0 or more), kEndOfInput, kStreamFailed or
    // kRecordTooLong. Carriage returns and line feeds right after the terminator (most
    // interchanges put a line break after every segment) are passed over, unless they
    // are delimiters themselves.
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

protected:
    std::string_view recordWord() const noexcept override { return "segment"; }
    std::string_view fieldWord() const noexcept override { return "element"; }
    // Passes over the carriage returns and line feeds that follow a terminator.
    void skipLineEnds();

private:
    char elementSeparator_ = 0;
    char componentSeparator_ = 0;
    char tag_[4] = {};
};
