// SPDX-License-Identifier: Apache-2.0
#pragma once
// The segment reader that also reads the envelope of an interchange: the interchange
// header (from which the delimiters come), and the header and trailer segments of the
// interchange, its functional groups and its transaction sets, whose element values it
// keeps in a table for the converter, the acknowledgments and the progress report.
//
// Control values live in fixed slots of at most 31 characters; splitting works on the
// segment in place, so reading the envelope allocates nothing per segment.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/Limits.h"
#include "x12/IsaFormat.h"
#include "x12/X12RecordReader.h"

// The six kinds of control segment.
enum class ControlSegment : std::uint8_t { ISA, IEA, GS, GE, ST, SE };

class X12EnvelopeReader : public X12RecordReader {
public:
    // The fixed length of an interchange header, its terminator included.
    static constexpr std::size_t kHeaderLength = isa_format::kLength;
    // A control value's slot holds at most this many characters.
    static constexpr std::size_t kMaxControlValue = 31;

    X12EnvelopeReader() = default;

    // Reads the interchange header (the next 106 characters; a UTF-8 byte-order mark at
    // the very start of the file is passed over) and takes the delimiters from it.
    // 0 when it was read, kEndOfInput when the input ends first, kStreamFailed when the
    // read fails; a header that is not one fails with its message.
    [[nodiscard]] std::int32_t readInterchangeHeader();
    // How many characters the last readInterchangeHeader found (106 unless the input
    // ended first).
    std::size_t headerLength() const noexcept { return headerLength_; }
    // True when the input holds nothing more (after the line ends that follow an IEA).
    [[nodiscard]] bool atEndOfInput();
    // Where in the input the next read starts.
    std::uint64_t nextOffset() const noexcept { return inputOffset(); }
    // Up to `count` of the bytes that the next read would take, without taking them.
    [[nodiscard]] std::string_view upcomingBytes(std::size_t count);

    // Split the current segment into the slots of its kind (the tag is skipped, empty
    // elements collapse); fail with the "insufficient elements" lines for too few values,
    // or for a segment or value longer than its work field.
    void parseInterchangeTrailer() { parseControlSegment(ControlSegment::IEA); }
    void parseGroupHeader() { parseControlSegment(ControlSegment::GS); }
    void parseGroupTrailer() { parseControlSegment(ControlSegment::GE); }
    void parseTransactionSetHeader() { parseControlSegment(ControlSegment::ST); }
    void parseTransactionSetTrailer() { parseControlSegment(ControlSegment::SE); }

    // The progress report of each control segment, on standard output.
    void reportInterchangeHeader() const;
    void reportInterchangeTrailer() const;
    void reportGroupHeader() const;
    void reportGroupTrailer() const;
    void reportTransactionSetHeader() const;
    void reportTransactionSetTrailer() const;

    // The stored value at `position` (from 1) of the segment named `segment` (ISA, GS, ST
    // or GE); fails with "Programming error, you dummy!" for any other name.
    [[nodiscard]] std::string_view getControlValue(std::string_view segment, std::size_t position) const;
    // The same by kind, for every kind.
    std::string_view value(ControlSegment segment, std::size_t position) const noexcept;

    struct SegmentKind;

private:
    struct Slot {
        char text[kMaxControlValue + 1] = {};
        std::uint8_t length = 0;
        std::string_view view() const noexcept { return {text, length}; }
    };
    static constexpr std::size_t kSlotCount = isa_format::kElements + 2 + 8 + 2 + 3 + 2;

public:
    // What the reader knows of the interchange and group it is in: the delimiters and
    // the control values. A reader that reads transaction sets of that group elsewhere (a
    // worker's) takes them.
    struct Envelope {
        std::array<Slot, kSlotCount> slots{};
        char elementSeparator = 0;
        char componentSeparator = 0;
        char segmentTerminator = 0;
        char repetitionSeparator = 0;
        char splitDelimiter = 0;
    };
    Envelope envelope() const noexcept;
    void takeEnvelope(const Envelope& envelope) noexcept;

private:
    void parseControlSegment(ControlSegment segment);
    // Cuts `text` at the split delimiter into the slots of `segment` (values beyond the
    // slots are ignored); the number of values found, at most the number of slots.
    std::size_t split(ControlSegment segment, std::string_view text);
    // Copies `piece`, the value at `index` of a segment of `kind` (whose text is `text`),
    // into its slot; fails for a value longer than a slot.
    void store(const SegmentKind& kind, std::size_t index, std::string_view piece, std::string_view text);
    // Fails with a clear message when the header's elements are not where the fixed
    // widths of the interchange header put them.
    void checkHeaderLayout(std::string_view header) const;
    // Fails when two of the delimiters are one character.
    void checkDelimiters(std::string_view header) const;
    // Tolerant reading: passes over what stands before the first "ISA" followed by no
    // letter or digit (within limits::kTextBeforeInterchange); the number of bytes.
    std::size_t skipTextBeforeHeader();
    // Tolerant reading: a header whose elements are not padded to their widths, taken at
    // its separators; false (nothing read) for a header in the fixed layout, or one whose
    // sixteenth separator does not come within limits::kUnpaddedInterchangeHeader.
    [[nodiscard]] bool readUnpaddedHeader();
    // The repetition separator from ISA11, where it is one.
    void takeRepetitionSeparator();

    std::array<Slot, kSlotCount> slots_{};
    char splitDelimiter_ = 0;
    bool firstHeader_ = true;
    std::size_t headerLength_ = 0;
};
