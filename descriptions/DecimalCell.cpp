// SPDX-License-Identifier: Apache-2.0
#include "descriptions/DecimalCell.h"

#include "descriptions/NumberCheck.h"

// Checks decimal text with NumberCheck on the way in and on the way out, and fits it to its field
// by padding first and cutting fraction digits afterwards.
void DecimalCell::convertFromXML() {
    trimBlanks();
    NumberCheck(*this, NumberForm::Decimal, NumberSide::Xml).enforce();
    if (length() > 0 && bytes()[0] == '+') removeAt(0);
}

bool DecimalCell::cutFraction(std::int32_t maximum) {
    if (find('.') < 0) return false;
    while (length() > maximum) {
        const char cut = bytes()[length() - 1];
        cutTo(length() - 1);
        if (cut == '.') return true;
    }
    return false;
}

void DecimalCell::fitToField() {
    clipToText();
    const Widths widths = readFieldWidths();
    rightJustifyNumber(widths.padding);
    if (length() <= widths.maximum) return;
    if (truncationForbidden()) failLength(widths.maximum);
    // 12.345 with a maximum of 4 becomes 12.3, and with 2 it becomes 12. 1234.5 with a maximum of
    // 3 stops at 1234 and fails below, so integer digits are not cut.
    cutFraction(widths.maximum);
    if (length() > widths.maximum) failLength(widths.maximum);
}

void DecimalCell::convertToXML() {
    NumberCheck(*this, NumberForm::Decimal, NumberSide::Legacy).enforce();
    normalizeNumber();
}
