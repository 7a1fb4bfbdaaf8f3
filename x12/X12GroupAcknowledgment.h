// SPDX-License-Identifier: Apache-2.0
#pragma once
// The functional acknowledgment of one group, as an XML document in the acknowledgment's
// own naming (one element per segment, one child per element): a 997 (TS997) or a 999
// (TS999). AK1 names the group (GS01, GS06); AK9 says what became of its transaction
// sets (AK901), the sets GE01 states, the sets received and the sets accepted.
//
// A detailed acknowledgment (-k) also reports each transaction set, in segment order: AK2
// (ST01, ST02), the segments at fault (AK3, or IK3 in a 999) with the element at fault
// (AK4, IK4), and AK5 (IK5): A accepted, E accepted with errors, R rejected, with its
// codes; and AK9 gives the group's codes. Without it, AK9 says that every set was accepted.
//
// The document is built as the group goes, so an acknowledgment of any number of sets
// takes the same memory. Its values are ASCII, as the envelope is; a segment's tag and a
// value at fault (in the encoding of their transaction set) are shown with every byte
// outside printable ASCII as \xNN.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xml/OutputDocument.h"

class X12GroupAcknowledgment {
public:
    enum class Kind : std::uint8_t { Ack997, Ack999 };

    // The element at fault in a segment (AK4): its position, its component's position (0
    // for a simple element), the error code and the value.
    struct ElementFault {
        long element = 0;
        long component = 0;
        std::string_view code;
        std::string value;
    };
    // A segment at fault (AK3): its tag, its position in the transaction set (ST is 1), the
    // error code, and the element at fault when one is known.
    struct SegmentFault {
        std::string tag;
        std::uint64_t position = 0;
        std::string_view code;
        bool hasElement = false;
        ElementFault element;
    };
    // What became of one transaction set (AK2 to AK5).
    struct SetResult {
        std::string st01;
        std::string st02;
        bool rejected = false;
        // AK502 and after: the rejection's cause first, then the count mismatches.
        std::vector<std::string_view> codes;
        bool hasSegment = false;
        SegmentFault segment;
    };

    // The declaration, the root and AK1.
    X12GroupAcknowledgment(Kind kind, bool detailed, std::string_view gs01, std::string_view gs06);

    OutputDocument& document() noexcept { return document_; }
    // The AK2 loop of one transaction set (detailed acknowledgments only).
    void addSet(const SetResult& result);
    // AK9: GE01 as the sender stated it, the transaction sets received, and whether GE01
    // and GE02 agreed with the group.
    void finish(std::string_view ge01, std::uint64_t received, bool countAgrees, bool numberAgrees);

private:
    // An element whose value is ASCII: a code, a count, a value shown printable.
    void add(OutputDocument::NodeId parent, std::string_view name, std::string_view value);
    // An element whose value comes from the envelope element `from`, which is ASCII
    // whatever the encoding of the transaction sets; fails for one that is not.
    void addEnvelope(OutputDocument::NodeId parent, std::string_view name, std::string_view value,
                     std::string_view from);
    // The name of a segment (AK3 / IK3) and of its element at `position` (AK301 / IK301).
    std::string segmentName(std::string_view ak) const;
    static std::string elementName(std::string_view segment, int position);

    OutputDocument document_;
    Kind kind_;
    bool detailed_;
    OutputDocument::NodeId root_ = OutputDocument::kDocumentNode;
    std::uint64_t rejected_ = 0;
    std::uint64_t withErrors_ = 0;
};
