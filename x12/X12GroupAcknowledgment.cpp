// SPDX-License-Identifier: Apache-2.0
#include "x12/X12GroupAcknowledgment.h"

#include <cstdio>

#include "text/PrintableText.h"
#include "x12/EnvelopeAscii.h"

namespace {

// AK404 / IK404 holds at most this many characters of the value.
constexpr std::size_t kMaxValueCopy = 99;

}  // namespace

// Writes everything that precedes the first transaction set. Later segments are appended under the
// same root in call order, so addSet has to be called in the order of the sets, and finish once,
// after the last of them.
X12GroupAcknowledgment::X12GroupAcknowledgment(Kind kind, bool detailed, std::string_view gs01, std::string_view gs06)
    : kind_(kind), detailed_(detailed) {
    document_.appendDeclaration();
    root_ = document_.appendElement(OutputDocument::kDocumentNode, kind == Kind::Ack999 ? "TS999" : "TS997");
    const OutputDocument::NodeId ak1 = document_.appendElement(root_, "AK1");
    addEnvelope(ak1, "AK101", gs01, "GS01");
    addEnvelope(ak1, "AK102", gs06, "GS06");
}

void X12GroupAcknowledgment::add(OutputDocument::NodeId parent, std::string_view name, std::string_view value) {
    document_.appendText(document_.appendElement(parent, name), value);
}

void X12GroupAcknowledgment::addEnvelope(OutputDocument::NodeId parent, std::string_view name, std::string_view value,
                                         std::string_view from) {
    const OutputDocument::NodeId element = document_.appendElement(parent, name);
    checkEnvelopeAscii(value, from);
    document_.appendText(element, value);
}

// Only the prefix changes: in a 999, "AK3" becomes "IK" plus "3". AK1 and AK9 are written without
// this method and so keep their names in both kinds. `ak` needs at least two characters, or substr
// throws.
std::string X12GroupAcknowledgment::segmentName(std::string_view ak) const {
    // The 999 names the segments of its transaction set response IK3, IK4 and IK5.
    if (kind_ == Kind::Ack999 && ak != "AK2") return "IK" + std::string(ak.substr(2));
    return std::string(ak);
}

std::string X12GroupAcknowledgment::elementName(std::string_view segment, int position) {
    // Room for three digits and the terminator; snprintf would cut a longer number. "AK4" with
    // position 1 gives AK401.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", position);
    return std::string(segment) + digits;
}

void X12GroupAcknowledgment::addSet(const SetResult& result) {
    // A rejected set counts only as rejected, even though it has codes too. finish derives the
    // group's status and accepted count from these two counters.
    if (result.rejected)
        ++rejected_;
    else if (!result.codes.empty())
        ++withErrors_;
    const OutputDocument::NodeId ak2 = document_.appendElement(root_, "AK2");
    addEnvelope(ak2, "AK201", result.st01, "ST01");
    addEnvelope(ak2, "AK202", result.st02, "ST02");
    if (result.hasSegment) {
        const SegmentFault& fault = result.segment;
        const std::string ak3 = segmentName("AK3");
        // The parent is the root, not AK2: the segments of the loop are siblings, tied together by
        // their order alone.
        const OutputDocument::NodeId segment = document_.appendElement(root_, ak3);
        add(segment, elementName(ak3, 1), printableBytes(fault.tag));
        add(segment, elementName(ak3, 2), std::to_string(fault.position));
        // Position 3 is left out. Each child carries its position in its name, so the gap needs no
        // empty element.
        add(segment, elementName(ak3, 4), fault.code);
        if (fault.hasElement) {
            const ElementFault& element = fault.element;
            const std::string ak4 = segmentName("AK4");
            const OutputDocument::NodeId node = document_.appendElement(root_, ak4);
            // AK401 is a composite: the element's position, then its component's.
            const std::string position = elementName(ak4, 1);
            // For component 2 of element 3 this gives AK401 holding AK401-01 with 3 and AK401-02
            // with 2; for a simple element the second child is absent.
            const OutputDocument::NodeId composite = document_.appendElement(node, position);
            add(composite, position + "-01", std::to_string(element.element));
            if (element.component > 0) add(composite, position + "-02", std::to_string(element.component));
            add(node, elementName(ak4, 3), element.code);
            if (!element.value.empty()) add(node, elementName(ak4, 4), printableBytes(element.value, kMaxValueCopy));
        }
    }
    const std::string ak5 = segmentName("AK5");
    const OutputDocument::NodeId status = document_.appendElement(root_, ak5);
    // Rejection outranks the codes: a set with codes is R when rejected and E otherwise, and A
    // needs an empty list.
    add(status, elementName(ak5, 1), result.rejected ? "R" : result.codes.empty() ? "A" : "E");
    int position = 2;
    // Codes fill consecutive positions from 2, so three of them become AK502, AK503 and AK504.
    for (const std::string_view code : result.codes) add(status, elementName(ak5, position++), code);
}

void X12GroupAcknowledgment::finish(std::string_view ge01, std::uint64_t received, bool countAgrees,
                                    bool numberAgrees) {
    const OutputDocument::NodeId ak9 = document_.appendElement(root_, "AK9");
    // Without detail both agreement flags are ignored, and the received count stands as the
    // accepted count too.
    if (!detailed_) {
        const std::string count = std::to_string(received);
        add(ak9, "AK901", "A");
        addEnvelope(ak9, "AK902", ge01, "GE01");
        add(ak9, "AK903", count);
        add(ak9, "AK904", count);
        return;
    }
    const char* status = "A";
    // With three sets received, three rejected give R and one gives P. Errors and mismatches with
    // GE decide the letter only when nothing was rejected, but the mismatch codes below are
    // written either way.
    if (rejected_ > 0)
        status = rejected_ == received ? "R" : "P";
    else if (withErrors_ > 0 || !countAgrees || !numberAgrees)
        status = "E";
    add(ak9, "AK901", status);
    addEnvelope(ak9, "AK902", ge01, "GE01");
    add(ak9, "AK903", std::to_string(received));
    // Sets with errors still count as accepted: five received, one rejected and two with errors
    // give 4. The subtraction is unsigned, so `received` has to cover every rejected set passed to
    // addSet.
    add(ak9, "AK904", std::to_string(received - rejected_));
    // The codes close up: if only the number disagrees, its 4 goes into AK905, and if both
    // disagree, AK905 holds 5 and AK906 holds 4.
    int position = 5;
    if (!countAgrees) add(ak9, elementName("AK9", position++), "5");
    if (!numberAgrees) add(ak9, elementName("AK9", position++), "4");
}
