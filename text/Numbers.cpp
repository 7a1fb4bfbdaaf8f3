// SPDX-License-Identifier: Apache-2.0
#include "text/Numbers.h"

#include <charconv>
#include <climits>
#include <system_error>

namespace {
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

long decimalValue(std::string_view text) noexcept {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // from_chars takes no sign of its own here: the digits are read unsigned and the
    // sign applied after, so that "-0" and "+7" read as the C library reads them.
    unsigned long magnitude = 0;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, magnitude);
    if (end == first) return 0;
    const bool tooLarge = error == std::errc::result_out_of_range ||
                          magnitude > static_cast<unsigned long>(LONG_MAX) + (negative ? 1u : 0u);
    if (tooLarge) return negative ? LONG_MIN : LONG_MAX;
    if (negative)
        return magnitude == static_cast<unsigned long>(LONG_MAX) + 1u ? LONG_MIN : -static_cast<long>(magnitude);
    return static_cast<long>(magnitude);
}

bool hexValue(std::string_view text, unsigned long& value) noexcept {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
    std::size_t end = at;
    while (end < text.size() && isHexDigit(text[end])) ++end;
    value = 0;
    if (end == at) return false;
    // The low 64 bits are the last 16 digits.
    const std::size_t start = end - at > 16 ? end - 16 : at;
    (void)std::from_chars(text.data() + start, text.data() + end, value, 16);
    return true;
}
