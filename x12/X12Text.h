// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small rules of X12 element values shared by the envelope's readers.
#include <string_view>

namespace x12_text {

// True when `value` is one or more decimal digits and nothing else.
constexpr bool isDigits(std::string_view value) noexcept {
    if (value.empty()) return false;
    for (const char c : value)
        if (c < '0' || c > '9') return false;
    return true;
}

// `value` without the blanks at both ends.
constexpr std::string_view withoutBlanks(std::string_view value) noexcept {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return value;
}

}  // namespace x12_text
