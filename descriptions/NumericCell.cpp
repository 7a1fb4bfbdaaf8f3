// SPDX-License-Identifier: Apache-2.0
#include "descriptions/NumericCell.h"

#include <string>

#include "descriptions/NumberCheck.h"
#include "failure/Failure.h"

// Converts numbers between XML decimal text and a legacy field whose decimal point is implied by
// the DataType. Both conversions clean the text, bound its length with checkNumberLength, take the
// decimal places from impliedDecimals and let NumberCheck refuse what is no number. They edit the
// cell's own content in place, so each step sees the length the previous one left. Fitting to the
// field width is a separate step.
std::int32_t NumericCell::impliedDecimals() const {
    const long value = fieldDescription().impliedDecimals();
    if (value < 0 || value > kMaxImpliedDecimals)
        fail("Error - Unsupported data type : " + std::string(fieldDescription().text(Attribute::DataType)));
    return static_cast<std::int32_t>(value);
}

// In convertFromXML a plus sign and the point still count towards the limit, because they are
// removed only later.
void NumericCell::checkNumberLength() const {
    if (length() <= kMaxNumberLength) return;
    char name[kElementNameSize];
    getElementName(name);
    std::string line =
        "Error - number longer than " + std::to_string(kMaxNumberLength) + " characters not supported for element ";
    line.append(name).append(" : ").append(text());
    fail(std::move(line));
}

void NumericCell::convertFromXML() {
    trimBlanks();
    // A blank element stays empty: no zeros are added, and bytes()[0] below has a character to
    // read.
    if (length() == 0) return;
    checkNumberLength();
    const std::int32_t places = impliedDecimals();
    NumberCheck(*this, NumberForm::Implied, NumberSide::Xml).enforce();
    if (bytes()[0] == '+') removeAt(0);

    std::int32_t zeros = places;
    const std::int32_t point = find('.');
    if (point >= 0) {
        removeAt(point);
        // With the point gone, what lies behind its old position is the fraction. For 2 places,
        // 12.345 becomes 12345 and is cut to 1234; 12.3 becomes 123 and gets one zero, 1230.
        const std::int32_t fraction = length() - point;
        if (fraction > places) {
            cutTo(length() - (fraction - places));
            return;
        }
        zeros = places - fraction;
    }
    if (length() + zeros > kCapacity) failCapacity();
    padRight(length() + zeros, '0');
}

void NumericCell::fitToField() {
    clipToText();
    const Widths widths = readFieldWidths();
    // Padding comes first, so the width check also sees the padded length.
    rightJustifyNumber(widths.padding);
    if (length() > widths.maximum) failLength(widths.maximum);
}

void NumericCell::convertToXML() {
    // Judged before normalizeNumber, which would hide a second sign; reported after the
    // checks that failed such a value before.
    const NumberCheck check(*this, NumberForm::Implied, NumberSide::Legacy);
    normalizeNumber();
    if (length() == 0) {
        check.enforce();
        return;
    }
    checkNumberLength();
    const std::int32_t places = impliedDecimals();
    check.enforce();
    if (places == 0) return;

    // A point in the field states the value itself (25.00 from a sender that writes it):
    // nothing is implied, and the fraction gets at least the implied places' digits.
    if (check.hasPoint()) {
        const std::int32_t point = find('.');
        // For 2 places, 25.5 lacks one digit and becomes 25.50; 25.125 gives -1 and keeps its
        // longer fraction.
        const std::int32_t missing = places - (length() - point - 1);
        if (missing <= 0) return;
        if (length() + missing > kCapacity) failCapacity();
        padRight(length() + missing, '0');
        return;
    }

    const std::int32_t signs = (bytes()[0] == '-' || bytes()[0] == '+') ? 1 : 0;
    // The zeros make room for a digit before the point: 5 with 2 places becomes 005, then 0.05.
    // They go behind a sign, so -5 becomes -0.05.
    const std::int32_t zeros = length() < places + 1 ? places : 0;
    if (length() + zeros + 1 > kCapacity) failCapacity();
    insertAt(signs, '0', zeros);
    insertAt(length() - places, '.', 1);
}
