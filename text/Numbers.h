// SPDX-License-Identifier: Apache-2.0
#pragma once
// Number conversions of description texts.
#include <string_view>

// A decimal integer as the descriptions write it: leading blanks skipped, an optional
// sign, then digits up to the first character that is not one; no digits give 0. A
// number too large for a long gives the largest (or smallest) long.
long decimalValue(std::string_view text) noexcept;

// A hexadecimal number after optional blanks and an optional "0x"/"0X", read up to the
// first character that is not a hexadecimal digit; only the low 64 bits of a longer
// number are kept. False when there are no digits.
[[nodiscard]] bool hexValue(std::string_view text, unsigned long& value) noexcept;
