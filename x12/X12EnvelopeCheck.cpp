// SPDX-License-Identifier: Apache-2.0
#include "x12/X12EnvelopeCheck.h"

#include <charconv>
#include <string>

#include "text/PrintableText.h"
#include "x12/X12Text.h"

namespace {

// Counts and control numbers compare by their numbers when both are digits, so that
// leading zeros make no difference.
bool sameNumber(std::string_view a, std::string_view b) noexcept {
    // Control numbers may hold letters, and then leading zeros count: "A01" and "A1" differ, and
    // so do "7" and "7A".
    if (!x12_text::isDigits(a) || !x12_text::isDigits(b)) return a == b;
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    // The digits are compared as text and never converted, so no length can overflow. "0012" and
    // "12" both come down to "12"; "000" keeps its last digit and equals "0".
    return a == b;
}

}  // namespace

bool X12EnvelopeCheck::controlNumber(Reporter& reporter, std::string_view label, std::string_view stated,
                                     std::string_view expectedLabel, std::string_view expected) {
    if (sameNumber(stated, expected)) return true;
    reporter.errLine("Warning - " + std::string(label) + " is " + printableText(stated) + " but " +
                     std::string(expectedLabel) + " is " + printableText(expected));
    return false;
}

bool X12EnvelopeCheck::count(Reporter& reporter, std::string_view label, std::string_view stated, std::string_view what,
                             std::uint64_t counted) {
    // The largest 64-bit count has 20 digits, so to_chars cannot run out of room and its error
    // code needs no test. It writes no terminating zero, hence the length taken from the end
    // pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, counted).ptr;
    const std::string_view number(digits, static_cast<std::size_t>(end - digits));
    if (sameNumber(stated, number)) return true;
    reporter.errLine("Warning - " + std::string(label) + " is " + printableText(stated) + " but " +
                     std::string(number) + " " + std::string(what) + " were counted");
    return false;
}
