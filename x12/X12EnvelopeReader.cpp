// SPDX-License-Identifier: Apache-2.0
#include "x12/X12EnvelopeReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "failure/Failure.h"
#include "text/PrintableText.h"

// Reads the control segments of X12 interchanges and keeps their values for lookup and for
// progress reports. The interchange header comes first, since it sets the delimiters and the
// separator at which the later segments are split. The values of header and later segments alike
// go through store into slots_, one table in which a SegmentKind row gives each kind its own
// range. Lookups and reports read that table, so they show what was stored last for a kind, and a
// report belongs after the parsing of its segment. The table and delimiters can also be handed to
// another reader.
struct X12EnvelopeReader::SegmentKind {
    const char* name;
    // The ranges follow each other without a gap: ISA has slots 0 to 15, IEA 16 and 17, GS 18 to
    // 25, GE 26 and 27, ST 28 to 30, SE 31 and 32. Widening one kind moves the start of those
    // after it.
    std::size_t firstSlot;
    // The most values split stores for the kind. ST has room for three but requires two, so a
    // third is kept when present.
    std::size_t slots;
    // Values a segment must hold, and the longest segment text the work field takes.
    std::size_t required;
    std::size_t maxLength;
};

namespace {

using SegmentKind = X12EnvelopeReader::SegmentKind;

// In the order of ControlSegment.
constexpr SegmentKind kKinds[] = {
    {"ISA", 0, isa_format::kElements, isa_format::kElements, X12EnvelopeReader::kHeaderLength},
    {"IEA", isa_format::kElements, 2, 2, 31},
    {"GS", isa_format::kElements + 2, 8, 8, 127},
    {"GE", isa_format::kElements + 10, 2, 2, 31},
    {"ST", isa_format::kElements + 12, 3, 2, 63},
    {"SE", isa_format::kElements + 15, 2, 2, 31},
};

// A plain index by enumerator, so a row out of place would give a segment the slots and limits of
// another kind.
constexpr const SegmentKind& kindOf(ControlSegment segment) noexcept {
    return kKinds[static_cast<std::size_t>(segment)];
}

[[noreturn]] void failInsufficient(std::size_t required, std::size_t found, std::string_view name,
                                   std::string_view text) {
    Failure failure("Error - insufficient elements in control segment: ");
    failure.err("Expected:  " + std::to_string(required) + "  Found: " + std::to_string(found) + " in " +
                std::string(name));
    failure.err(std::string(text));
    throw failure;
}

}  // namespace

// Returns 0 once a header is taken, and kStreamFailed or kEndOfInput when the fixed-length read
// comes up short; a header that is there but malformed throws. The unpadded form is tried first
// when tolerance is enabled. It consumes nothing unless it accepts the header, so the fixed-length
// read still finds every byte.
std::int32_t X12EnvelopeReader::readInterchangeHeader() {
    splitDelimiter_ = 0;
    // A byte-order mark is no part of the interchange: it was taken when the input was
    // opened, and the header follows it. Text before it is passed over only before the
    // first header of the input.
    const std::size_t skipped = firstHeader_ && tolerance().enabled() ? skipTextBeforeHeader() : 0;
    firstHeader_ = false;
    // The header is the first segment of its interchange, whose numbering starts here.
    restartNumbering();
    // Started only after the skipping, which uses the record as its scratch buffer.
    startRecord();
    if (skipped > 0 && tolerance().occurs(X12Tolerance::Departure::TextBeforeHeader))
        tolerance().warn(
            reporter(),
            "Warning - The " + std::to_string(skipped) + " bytes before the interchange header are passed over",
            location());
    if (tolerance().enabled() && readUnpaddedHeader()) return 0;
    char header[kHeaderLength];
    const std::size_t got = input().read(header, kHeaderLength);
    // Set before the length test, so that after a short read it still tells how many bytes there
    // were: 0 when nothing was left, more when a header was cut off.
    headerLength_ = got;
    if (got < kHeaderLength) return input().failed() ? kStreamFailed : kEndOfInput;
    std::memcpy(record(), header, kHeaderLength);
    setRecordLength(static_cast<std::int32_t>(kHeaderLength));
    const std::string_view text(header, kHeaderLength);
    if (text.substr(0, 3) != "ISA") {
        Failure failure("Error - Not an interchange header segment for X12");
        failure.err(std::string(text));
        throw failure;
    }
    // Taken from positions 3, 104 and 105 (from 0) before the layout is proven, because split
    // needs the separator; the two checks further down confirm the choice.
    setDelimiters(header[isa_format::kElementSeparatorPosition], header[isa_format::kComponentSeparatorPosition],
                  header[isa_format::kTerminatorPosition]);
    splitDelimiter_ = elementSeparator();
    const std::size_t found = split(ControlSegment::ISA, text);
    // Tested before the layout, so a header with too few elements is reported by its count and not
    // by the first separator out of place.
    if (found < kindOf(ControlSegment::ISA).required) {
        failInsufficient(kindOf(ControlSegment::ISA).required, found, "ISA", text);
    }
    checkHeaderLayout(text);
    checkDelimiters(text);
    takeRepetitionSeparator();
    skipLineEnds();
    return 0;
}

// Returns the number of bytes consumed before the header. It is 0 when the header already stands
// first, and also when none begins within the window; nothing is consumed then, and the caller's
// read starts at the first byte as if no search had been made.
std::size_t X12EnvelopeReader::skipTextBeforeHeader() {
    // The added four bytes cover the tag and the character after it, so a header that follows
    // exactly kTextBeforeInterchange bytes is still found.
    const std::string_view window = input().peek(limits::kTextBeforeInterchange + isa_format::kTagLength + 1);
    std::size_t at = 0;
    // The header begins with its tag and the element separator, which is no letter or digit.
    for (;; ++at) {
        if (at + isa_format::kTagLength >= window.size()) return 0;
        // "ISA*00" is taken as a header, while the "ISA" in "ISABEL" is passed over because a
        // letter follows it.
        if (window.compare(at, isa_format::kTagLength, "ISA") == 0 &&
            std::isalnum(static_cast<unsigned char>(window[at + isa_format::kTagLength])) == 0)
            break;
    }
    // Peeking left the text in the input, so it is read off here in pieces that fit the record.
    // The results are ignored because these bytes were just seen in the window.
    for (std::size_t left = at; left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, static_cast<std::size_t>(kRecordSize));
        static_cast<void>(input().read(record(), piece));
        left -= piece;
    }
    return at;
}

// Finds the elements by counting sixteen separators in a peeked window instead of by fixed
// position. Returns false, with nothing consumed, when the tag is absent, when the header does not
// fit in the window, or when its separators stand in the fixed layout after all.
bool X12EnvelopeReader::readUnpaddedHeader() {
    const std::string_view window = input().peek(limits::kUnpaddedInterchangeHeader);
    if (window.size() <= isa_format::kTagLength || window.substr(0, isa_format::kTagLength) != "ISA") return false;
    // The element separator is the character after the tag; ISA16 is the one character
    // after the sixteenth, the segment terminator the one after it.
    const char separator = window[isa_format::kElementSeparatorPosition];
    std::array<std::size_t, isa_format::kElements> positions{};
    std::size_t count = 0;
    for (std::size_t at = isa_format::kElementSeparatorPosition; at < window.size() && count < positions.size(); ++at)
        if (window[at] == separator) positions[count++] = at;
    // The index back() + 2 is that of the segment terminator, which must lie inside the window
    // too.
    if (count < positions.size() || positions.back() + 2 >= window.size()) return false;
    // A header in its fixed layout is read as always.
    if (positions == isa_format::kSeparatorPositions) return false;
    // With the last separator at 60, ISA16 is at 61 and the terminator at 62, which makes 63
    // characters. The fixed layout, with its last separator at 103, gives 106 in the same way.
    const std::size_t length = positions.back() + 3;
    static_cast<void>(input().read(record(), length));
    setRecordLength(static_cast<std::int32_t>(length));
    headerLength_ = length;
    const std::string_view text(recordData(), length);
    setDelimiters(separator, text[length - 2], text[length - 1]);
    splitDelimiter_ = separator;
    // The values as they stand, at their positions (an empty element stays empty);
    // ISA16 holds the component separator and the terminator, as in a padded header.
    const SegmentKind& kind = kindOf(ControlSegment::ISA);
    // split is not used here because it passes over empty elements, which would move later values
    // forward: in "ISA*00**00*" ISA02 must stay empty and ISA03 hold the second 00.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::size_t end = i + 1 < positions.size() ? positions[i + 1] : length;
        store(kind, i, text.substr(positions[i] + 1, end - positions[i] - 1), text);
    }
    checkDelimiters(text);
    takeRepetitionSeparator();
    if (tolerance().occurs(X12Tolerance::Departure::UnpaddedHeader))
        tolerance().warn(reporter(),
                         "Warning - The interchange header is not in its fixed layout of " +
                             std::to_string(kHeaderLength) + " characters: its " + std::to_string(length) +
                             " characters are taken element by element at the separator " +
                             printableText(std::string_view(&separator, 1)),
                         location());
    skipLineEnds();
    return true;
}

// Needs the delimiters set and ISA11 stored, so both ways of reading a header call it after those
// steps. The character itself decides, not the version in ISA12: "^" is taken, while "U", a blank
// or a character already used as a delimiter leaves 0.
void X12EnvelopeReader::takeRepetitionSeparator() {
    // From version 4020 on ISA11 is the repetition separator; before, a code (U).
    const std::string_view isa11 = value(ControlSegment::ISA, 11);
    const bool separator = isa11.size() == 1 && std::isalnum(static_cast<unsigned char>(isa11[0])) == 0 &&
                           isa11[0] != ' ' && isa11[0] != elementSeparator() && isa11[0] != componentSeparator() &&
                           isa11[0] != segmentTerminator();
    setRepetitionSeparator(separator ? isa11[0] : 0);
}

// Checks both directions: a separator must stand at 3, 6, 17 and so on up to 103, and nowhere
// between. A separator inside a value therefore fails too; one at index 8, within ISA02, is
// reported as character 9.
void X12EnvelopeReader::checkHeaderLayout(std::string_view header) const {
    const char separator = elementSeparator();
    const auto failLayout = [&](std::string line) {
        Failure failure(std::move(line));
        failure.err(std::string(header));
        throw failure;
    };
    std::size_t next = 0;
    // Ends before ISA16 at 104, so that a component separator equal to the element separator
    // reaches checkDelimiters and gets its clearer message.
    for (std::size_t at = isa_format::kElementSeparatorPosition; at < isa_format::kComponentSeparatorPosition; ++at) {
        const bool expected = next < isa_format::kElements && isa_format::kSeparatorPositions[next] == at;
        if (expected) ++next;
        if (expected != (header[at] == separator))
            failLayout("Error - Interchange header is not in its fixed layout of " + std::to_string(kHeaderLength) +
                       " characters: character " + std::to_string(at + 1) +
                       (expected ? " should be" : " should not be") + " the element separator " +
                       printableText(std::string_view(&separator, 1)));
    }
}

// Compares the three delimiters pairwise. The repetition separator needs no test here, since
// takeRepetitionSeparator does not accept a character that is already one of them.
void X12EnvelopeReader::checkDelimiters(std::string_view header) const {
    const char separator = elementSeparator();
    const char component = componentSeparator();
    const char terminator = segmentTerminator();
    if (component == separator || terminator == separator || terminator == component) {
        Failure failure("Error - Interchange header uses one character for two delimiters: element separator " +
                        printableText(std::string_view(&separator, 1)) + ", component separator " +
                        printableText(std::string_view(&component, 1)) + ", segment terminator " +
                        printableText(std::string_view(&terminator, 1)));
        failure.err(std::string(header));
        throw failure;
    }
}

// Only peeks, so the next read still gets the byte. A failed read answers false and does not pass
// for the end of the input.
bool X12EnvelopeReader::atEndOfInput() {
    const IoResult<ByteSource::Byte> next = input().peekByte();
    return next.ok() && !next.value();
}

std::string_view X12EnvelopeReader::upcomingBytes(std::size_t count) { return input().peek(count); }

// Returns the number of values stored, at most kind.slots; the first piece is the tag and is not
// counted. A run of delimiters counts as one, so an empty element takes no slot: "GE*3**17" stores
// 3 and 17 as values 1 and 2.
std::size_t X12EnvelopeReader::split(ControlSegment segment, std::string_view text) {
    const SegmentKind& kind = kindOf(segment);
    std::size_t found = 0;
    std::size_t at = 0;
    bool tag = true;
    while (at < text.size()) {
        if (text[at] == splitDelimiter_) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != splitDelimiter_) ++end;
        const std::string_view piece = text.substr(at, end - at);
        at = end;
        if (tag) {
            tag = false;
            continue;
        }
        // Further pieces are ignored, since storing them would run past the range of this kind.
        if (found == kind.slots) break;
        store(kind, found++, piece, text);
    }
    return found;
}

// Copies one value into its slot once its length is checked. `index` counts from 0 within the
// kind, while the message counts from 1; `text` is the whole segment and serves only as the second
// line of the failure.
void X12EnvelopeReader::store(const SegmentKind& kind, std::size_t index, std::string_view piece,
                              std::string_view text) {
    if (piece.size() > kMaxControlValue) {
        Failure failure("Error - Element " + std::to_string(index + 1) + " of the " + kind.name +
                        " segment is longer than " + std::to_string(kMaxControlValue) +
                        " characters: " + printableText(piece));
        failure.err(std::string(text));
        throw failure;
    }
    Slot& slot = slots_[kind.firstSlot + index];
    std::memcpy(slot.text, piece.data(), piece.size());
    // The zero comes after the longest value as well, so a slot needs room for kMaxControlValue +
    // 1 characters.
    slot.text[piece.size()] = 0;
    // One byte holds the length, which limits kMaxControlValue to 255.
    slot.length = static_cast<std::uint8_t>(piece.size());
}

// Needs a header read or an envelope taken beforehand, since the delimiter for splitting comes
// from there. A text of exactly maxLength still passes, 31 characters for GE for example.
void X12EnvelopeReader::parseControlSegment(ControlSegment segment) {
    const SegmentKind& kind = kindOf(segment);
    const std::string_view text = segmentText();
    if (text.size() > kind.maxLength) {
        Failure failure(std::string("Error - ") + kind.name + " segment longer than " + std::to_string(kind.maxLength) +
                        " characters");
        failure.err(std::string(text));
        throw failure;
    }
    const std::size_t found = split(segment, text);
    if (found < kind.required) {
        failInsufficient(kind.required, found, kind.name, text);
    }
}

X12EnvelopeReader::Envelope X12EnvelopeReader::envelope() const noexcept {
    return Envelope{
        slots_, elementSeparator(), componentSeparator(), segmentTerminator(), repetitionSeparator(), splitDelimiter_};
}

// Lets this reader split segments and look up values without having read a header itself. Clearing
// firstHeader_ means that a header met later is not searched for behind other text. The record and
// headerLength_ stay as they are.
void X12EnvelopeReader::takeEnvelope(const Envelope& envelope) noexcept {
    slots_ = envelope.slots;
    setDelimiters(envelope.elementSeparator, envelope.componentSeparator, envelope.segmentTerminator);
    setRepetitionSeparator(envelope.repetitionSeparator);
    splitDelimiter_ = envelope.splitDelimiter;
    firstHeader_ = false;
}

// Positions count from 1 as in the segment, so GS 6 is slot 18 + 6 - 1 = 23. A position outside
// the kind gives an empty view. The view points into slots_ and changes when the next segment of
// that kind is stored.
std::string_view X12EnvelopeReader::value(ControlSegment segment, std::size_t position) const noexcept {
    const SegmentKind& kind = kindOf(segment);
    if (position < 1 || position > kind.slots) return {};
    return slots_[kind.firstSlot + position - 1].view();
}

// Serves only the four segments listed, by exact name; IEA, SE or an unknown name throws. A
// position out of range does not throw but gives an empty value.
std::string_view X12EnvelopeReader::getControlValue(std::string_view segment, std::size_t position) const {
    for (const ControlSegment served :
         {ControlSegment::ISA, ControlSegment::GS, ControlSegment::ST, ControlSegment::GE})
        if (segment == kindOf(served).name) return value(served, position);
    Failure failure("Programming error, you dummy!");
    failure.err("You asked for " + std::string(segment) + " " + std::to_string(position));
    throw failure;
}

namespace {

// One report: its lines are written together, so each report is one write.
class Report {
public:
    explicit Report(std::string_view heading) { line(heading); }
    Report& line(std::string_view text) {
        text_.append(text);
        text_.push_back('\n');
        return *this;
    }
    // Only the value passes through printableLine, as it comes from the input; the labels are
    // fixed texts of this code.
    Report& value(std::string_view label, std::string_view value) {
        text_.append(label);
        return line(printableLine(value));
    }
    // Ends the report with an empty line, added to the text itself, so it is called once and last.
    void write(Reporter& reporter) {
        text_.push_back('\n');
        reporter.text(Reporter::Stream::Out, text_);
    }

private:
    std::string text_;
};

}  // namespace

void X12EnvelopeReader::reportInterchangeHeader() const {
    Report("** Processing X12 Interchange ** ")
        .value("    Sender ID:         ", value(ControlSegment::ISA, 6))
        .value("    Receiver ID:       ", value(ControlSegment::ISA, 8))
        .value("    Date:              ", value(ControlSegment::ISA, 9))
        .value("    Time:              ", value(ControlSegment::ISA, 10))
        .value("    Control Number:    ", value(ControlSegment::ISA, 13))
        .value("    Production/Test:   ", value(ControlSegment::ISA, 15))
        .write(reporter());
}

// The group count is the one the trailer states; nothing is counted or compared here.
void X12EnvelopeReader::reportInterchangeTrailer() const {
    Report("Processed X12 Interchange")
        .value("    Included Groups    ", value(ControlSegment::IEA, 1))
        .value("    Control Number:    ", value(ControlSegment::IEA, 2))
        .write(reporter());
}

// GS requires all eight of its values, so a group header that was parsed has filled every line
// shown.
void X12EnvelopeReader::reportGroupHeader() const {
    Report("  Processing Functional Group")
        .value("      Group Type ID:     ", value(ControlSegment::GS, 1))
        .value("      Sender ID:         ", value(ControlSegment::GS, 2))
        .value("      Receiver ID:       ", value(ControlSegment::GS, 3))
        .value("      Date:              ", value(ControlSegment::GS, 4))
        .value("      Time:              ", value(ControlSegment::GS, 5))
        .value("      Control Number:    ", value(ControlSegment::GS, 6))
        .value("      Agency:            ", value(ControlSegment::GS, 7))
        .value("      Version/Release:   ", value(ControlSegment::GS, 8))
        .write(reporter());
}

void X12EnvelopeReader::reportGroupTrailer() const {
    Report("  Processed Functional Group")
        .value("      Included Sets:     ", value(ControlSegment::GE, 1))
        .value("      Control Number:    ", value(ControlSegment::GE, 2))
        .write(reporter());
}

// Leaves out the third ST value, which a segment need not have.
void X12EnvelopeReader::reportTransactionSetHeader() const {
    Report("    Processing Transaction Set")
        .value("        Transaction Set ID:     ", value(ControlSegment::ST, 1))
        .value("        Control Number:         ", value(ControlSegment::ST, 2))
        .write(reporter());
}

// As in the other trailers, the first value is the stated count and the second the control number.
void X12EnvelopeReader::reportTransactionSetTrailer() const {
    Report("    Processed Transaction Set")
        .value("        Included Segments:      ", value(ControlSegment::SE, 1))
        .value("        Control Number:         ", value(ControlSegment::SE, 2))
        .write(reporter());
}
