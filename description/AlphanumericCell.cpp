#include "description/AlphanumericCell.h"

std::int32_t AlphanumericCell::fitToField() {
    clipToText();
    std::int32_t fixedWidth = 0, paddingWidth = 0, maximum = 0;
    if (readFieldWidths(fixedWidth, paddingWidth, maximum) != 0) return 1;
    if (padToMinimum('L', paddingWidth) != 0) return 1;
    if (length_ <= maximum) return 0;
    if (truncationForbidden()) {
        reportLengthError(maximum);
        return 1;
    }
    cutTo(maximum);
    return 0;
}

std::int32_t AlphanumericCell::convertToXML() {
    trimBlanks();
    return 0;
}
