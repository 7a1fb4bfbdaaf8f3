/*
 * Handles numbers that carry a written decimal point; a value too long for its field may lose
 * fraction digits but not integer digits.
 */
#include "description/DecimalCell.h"

std::int32_t DecimalCell::convertFromXML() {
    trimBlanks();
    if (length_ > 0 && content_[0] == '+') removeAt(0);
    return 0;
}

// With a maximum of 5, 123.456 becomes 123.4. With 2 the loop stops at 123, as soon as the point
// is gone, and fitToField then reports the length.
bool DecimalCell::cutFraction(std::int32_t maximum) {
    if (find('.') < 0) return false;
    while (length_ > maximum) {
        const char cut = content_[length_ - 1];
        cutTo(length_ - 1);
        if (cut == '.') return true;
    }
    return false;
}

std::int32_t DecimalCell::fitToField() {
    clipToText();
    std::int32_t fixedWidth = 0, paddingWidth = 0, maximum = 0;
    if (readFieldWidths(fixedWidth, paddingWidth, maximum) != 0) return 1;
    if (rightJustifyNumber(paddingWidth) != 0) return 1;
    if (length_ <= maximum) return 0;
    if (truncationForbidden()) {
        reportLengthError(maximum);
        return 1;
    }
    cutFraction(maximum);
    if (length_ > maximum) {
        reportLengthError(maximum);
        return 1;
    }
    return 0;
}

std::int32_t DecimalCell::convertToXML() {
    normalizeNumber();
    return 0;
}
