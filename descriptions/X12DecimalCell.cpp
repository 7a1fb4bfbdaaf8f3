// SPDX-License-Identifier: Apache-2.0
#include "descriptions/X12DecimalCell.h"

#include <string>

#include "descriptions/NumberCheck.h"
#include "failure/Failure.h"

// Turns XML decimals into X12 form and fits them to the field. The special values are tested
// before NumberCheck so that they get their own message. The exponent letter must be upper-cased
// here, because fitToField looks only for E when it widens the limits.
void X12DecimalCell::convertFromXML() {
    trimBlanks();
    const std::string_view value = text();
    if (value == "-0" || value == "INF" || value == "-INF" || value == "NaN") {
        char name[kElementNameSize];
        getElementName(name);
        std::string line = "Error - unsupported special value for Element data type: ";
        line.append(" ").append(name).append(" X12-R ").append(value);
        fail(std::move(line));
    }
    NumberCheck(*this, NumberForm::Decimal, NumberSide::Xml).enforce();
    if (length() > 0 && bytes()[0] == '+') removeAt(0);
    const std::int32_t exponent = find('e');
    if (exponent >= 0) bytes()[exponent] = 'E';
}

void X12DecimalCell::fitToField() {
    clipToText();
    // The sign is set aside so that it is not counted and zeros land behind it.
    const bool negative = length() > 0 && bytes()[0] == '-';
    if (negative) removeAt(0);

    std::int32_t minimum = readLength(Attribute::MinLength, true);
    std::int32_t maximum = readLength(Attribute::MaxLength, false);
    const bool exponentForm = find('E') >= 0;
    if (exponentForm) {
        ++minimum;
        ++maximum;
    }
    // The point and the exponent letter each widen both limits by one. With MinLength 3, 1.5 is
    // padded to 4 characters, 01.5.
    if (find('.') >= 0) {
        ++minimum;
        ++maximum;
    }

    if (length() < minimum) {
        if (minimum > kCapacity) failCapacity();
        padLeft(minimum, '0');
    }
    if (length() > maximum) {
        if (truncationForbidden() || exponentForm) failLength(maximum);
        // Once the point is cut it no longer takes a place outside the X12 length.
        if (cutFraction(maximum)) --maximum;
        // Fails when cutting the fraction was not enough.
        if (length() > maximum) failLength(maximum);
    }
    if (negative) restoreMinusSign();
}
