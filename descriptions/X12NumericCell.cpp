// SPDX-License-Identifier: Apache-2.0
#include "descriptions/X12NumericCell.h"

// Fits the number between MinLength and MaxLength without its minus sign, which returns last: -5
// with MinLength 3 becomes -005.
void X12NumericCell::fitToField() {
    clipToText();
    const bool negative = length() > 0 && bytes()[0] == '-';
    if (negative) removeAt(0);

    const std::int32_t minimum = readLength(Attribute::MinLength, true);
    if (length() < minimum) padLeft(minimum, '0');

    const std::int32_t maximum = readLength(Attribute::MaxLength, false);
    if (length() > maximum) failLength(maximum);
    if (negative) restoreMinusSign();
}
