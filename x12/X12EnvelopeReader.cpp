// SPDX-License-Identifier: Apache-2.0
#include "x12/X12EnvelopeReader.h"

#include <cstring>
#include <string>

#include "common/Console.h"
#include "common/Failure.h"
#include "common/PrintableText.h"

namespace {

struct SegmentKind {
    const char* name;
    std::size_t firstSlot;
    std::size_t slots;
    // Values a segment must hold, and the longest segment text the work field takes.
    std::size_t required;
    std::size_t maxLength;
};

// In the order of ControlSegment.
constexpr SegmentKind kKinds[] = {
    {"ISA", 0, 16, 16, X12EnvelopeReader::kHeaderLength},
    {"IEA", 16, 2, 2, 31},
    {"GS", 18, 8, 8, 127},
    {"GE", 26, 2, 2, 31},
    {"ST", 28, 3, 2, 63},
    {"SE", 31, 2, 2, 31},
};

constexpr const SegmentKind& kindOf(ControlSegment segment) noexcept {
    return kKinds[static_cast<std::size_t>(segment)];
}

// Where the fixed widths of the interchange header put its element separators.
constexpr std::size_t kHeaderSeparators[] = {3, 6, 17, 20, 31, 34, 50, 53, 69, 76, 81, 83, 89, 99, 101, 103};

[[noreturn]] void failInsufficient(std::size_t required, std::size_t found, std::string_view name,
                                   std::string_view text) {
    Failure failure("Error - insufficient elements in control segment: ");
    failure.err("Expected:  " + std::to_string(required) + "  Found: " + std::to_string(found) + " in " +
                std::string(name));
    failure.err(std::string(text));
    throw failure;
}

}  // namespace

std::int32_t X12EnvelopeReader::readInterchangeHeader() {
    splitDelimiter_ = 0;
    // A byte-order mark is no part of the interchange: it was taken when the input was
    // opened, and the header follows it.
    // The header is the first segment of its interchange, whose numbering starts here.
    restartNumbering();
    startRecord();
    char header[kHeaderLength];
    const std::size_t got = input().read(header, kHeaderLength);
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
    setDelimiters(header[3], header[kHeaderLength - 2], header[kHeaderLength - 1]);
    splitDelimiter_ = elementSeparator();
    const std::size_t found = split(ControlSegment::ISA, text);
    if (found < kindOf(ControlSegment::ISA).required) {
        failInsufficient(kindOf(ControlSegment::ISA).required, found, "ISA", text);
    }
    checkHeaderLayout(text);
    skipLineEnds();
    return 0;
}

void X12EnvelopeReader::checkHeaderLayout(std::string_view header) const {
    const char separator = elementSeparator();
    const auto failLayout = [&](std::string line) {
        Failure failure(std::move(line));
        failure.err(std::string(header));
        throw failure;
    };
    std::size_t next = 0;
    for (std::size_t at = 3; at < kHeaderLength - 2; ++at) {
        const bool expected = next < std::size(kHeaderSeparators) && kHeaderSeparators[next] == at;
        if (expected) ++next;
        if (expected != (header[at] == separator))
            failLayout("Error - Interchange header is not in its fixed layout of 106 characters: character " +
                       std::to_string(at + 1) + (expected ? " should be" : " should not be") +
                       " the element separator " + printableText(std::string_view(&header[3], 1)));
    }
    const char component = componentSeparator();
    const char terminator = segmentTerminator();
    if (component == separator || terminator == separator || terminator == component)
        failLayout("Error - Interchange header uses one character for two delimiters: element separator " +
                   printableText(std::string_view(&separator, 1)) + ", component separator " +
                   printableText(std::string_view(&component, 1)) + ", segment terminator " +
                   printableText(std::string_view(&terminator, 1)));
}

bool X12EnvelopeReader::atEndOfInput() { return input().peekByte() == kEndOfInput; }

std::string_view X12EnvelopeReader::upcomingBytes(std::size_t count) { return input().peek(count); }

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
        if (found == kind.slots) break;
        if (piece.size() > kMaxControlValue) {
            Failure failure("Error - Element " + std::to_string(found + 1) + " of the " + kind.name +
                            " segment is longer than " + std::to_string(kMaxControlValue) +
                            " characters: " + printableText(piece));
            failure.err(std::string(text));
            throw failure;
        }
        Slot& slot = slots_[kind.firstSlot + found];
        std::memcpy(slot.text, piece.data(), piece.size());
        slot.text[piece.size()] = 0;
        slot.length = static_cast<std::uint8_t>(piece.size());
        ++found;
    }
    return found;
}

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

std::string_view X12EnvelopeReader::value(ControlSegment segment, std::size_t position) const noexcept {
    const SegmentKind& kind = kindOf(segment);
    if (position < 1 || position > kind.slots) return {};
    return slots_[kind.firstSlot + position - 1].view();
}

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
    Report& value(std::string_view label, std::string_view value) {
        text_.append(label);
        return line(printableLine(value));
    }
    void write() {
        text_.push_back('\n');
        writeOut(text_);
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
        .write();
}

void X12EnvelopeReader::reportInterchangeTrailer() const {
    Report("Processed X12 Interchange")
        .value("    Included Groups    ", value(ControlSegment::IEA, 1))
        .value("    Control Number:    ", value(ControlSegment::IEA, 2))
        .write();
}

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
        .write();
}

void X12EnvelopeReader::reportGroupTrailer() const {
    Report("  Processed Functional Group")
        .value("      Included Sets:     ", value(ControlSegment::GE, 1))
        .value("      Control Number:    ", value(ControlSegment::GE, 2))
        .write();
}

void X12EnvelopeReader::reportTransactionSetHeader() const {
    Report("    Processing Transaction Set")
        .value("        Transaction Set ID:     ", value(ControlSegment::ST, 1))
        .value("        Control Number:         ", value(ControlSegment::ST, 2))
        .write();
}

void X12EnvelopeReader::reportTransactionSetTrailer() const {
    Report("    Processed Transaction Set")
        .value("        Included Segments:      ", value(ControlSegment::SE, 1))
        .value("        Control Number:         ", value(ControlSegment::SE, 2))
        .write();
}
