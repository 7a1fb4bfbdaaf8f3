#pragma once
// Number conversions of description texts.
#include <cstdint>
#include <string_view>

// Decimal integer as atoi reads it: leading blanks skipped, an optional sign, then
// digits up to the first non-digit; no digits give 0. Saturates instead of overflowing.
long decimalValue(std::string_view text);

// Hexadecimal number, optional "0x"/"0X" prefix; digits up to the first non-hex
// character. False when there are no digits.
[[nodiscard]] bool hexValue(std::string_view text, unsigned long& value);
