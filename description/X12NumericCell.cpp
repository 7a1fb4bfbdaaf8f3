/*
 * Fits a number to its X12 length with the minus sign set aside, because the sign takes no place
 * in MinLength or MaxLength.
 */
#include "description/X12NumericCell.h"

std::int32_t X12NumericCell::fitToField() {
    clipToText();
    const bool negative = length_ > 0 && content_[0] == '-';
    if (negative) removeAt(0);

    std::int32_t minimum = 0;
    if (readLength("MinLength", true, minimum) != 0) return 1;
    // -12 with MinLength 4 becomes -0012.
    if (length_ < minimum) padLeft(minimum, '0');

    std::int32_t maximum = 0;
    if (readLength("MaxLength", false, maximum) != 0) return 1;
    if (length_ > maximum) {
        reportLengthError(maximum);
        return 1;
    }
    if (negative) return restoreMinusSign();
    return 0;
}
