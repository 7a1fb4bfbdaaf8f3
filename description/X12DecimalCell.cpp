/*
 * Prepares decimal text for an X12 element. convertFromXML refuses special values, drops a plus
 * sign and turns e into E; fitToField looks for the capital letter only, so it must run
 * afterwards. Minus sign, point and E take no place in the X12 length: the minus is set aside and
 * put back last, the other two widen both limits.
 */
#include "description/X12DecimalCell.h"

#include <string>

#include "common/Console.h"

std::int32_t X12DecimalCell::convertFromXML() {
    trimBlanks();
    const std::string_view value = text();
    if (value == "-0" || value == "INF" || value == "-INF" || value == "NaN") {
        char name[kElementNameSize];
        if (getElementName(name) != 0) return 1;
        std::string line = "Error - unsupported special value for Element data type: ";
        line.append(" ").append(name).append(" X12-R ").append(value);
        writeErrLine(line);
        return 1;
    }
    if (length_ > 0 && content_[0] == '+') removeAt(0);
    const std::int32_t exponent = find('e');
    if (exponent >= 0) content_[exponent] = 'E';
    return 0;
}

std::int32_t X12DecimalCell::fitToField() {
    clipToText();
    const bool negative = length_ > 0 && content_[0] == '-';
    if (negative) removeAt(0);

    std::int32_t minimum = 0, maximum = 0;
    if (readLength("MinLength", true, minimum) != 0) return 1;
    if (readLength("MaxLength", false, maximum) != 0) return 1;
    const bool exponentForm = find('E') >= 0;
    if (exponentForm) {
        ++minimum;
        ++maximum;
    }
    // Limits 1 to 5 become 3 to 7 for 1.5E3.
    if (find('.') >= 0) {
        ++minimum;
        ++maximum;
    }

    if (length_ < minimum) {
        if (minimum > kCapacity) {
            reportCapacityError();
            return 1;
        }
        padLeft(minimum, '0');
    }
    if (length_ > maximum) {
        // Cutting an exponent would change the magnitude, so that form fails instead.
        if (truncationForbidden() || exponentForm) {
            reportLengthError(maximum);
            return 1;
        }
        // Once the point is cut it no longer takes a place outside the X12 length.
        if (cutFraction(maximum)) --maximum;
        // Still too long without its fraction: integer digits are not cut.
        if (length_ > maximum) {
            reportLengthError(maximum);
            return 1;
        }
    }
    if (negative) return restoreMinusSign();
    return 0;
}
