/*
 * Converts between numbers with a written decimal point and legacy digits whose point is only
 * implied by the DataType. Towards the legacy side the point is removed and the fraction is cut or
 * zero-filled to the implied number of places; towards XML the point is put back by counting from
 * the right. Both directions take the places from impliedDecimals, so they agree on the scale.
 */
#include "description/NumericCell.h"

#include <string>

#include "common/Console.h"
#include "common/Numbers.h"

// The digits after the first N give the places, so N2 means 2; a code without N means 0. places is
// set only on success.
std::int32_t NumericCell::impliedDecimals(std::int32_t& places) const {
    std::string_view code = fieldDescription_.attributeText("DataType");
    std::size_t n = code.find('N');
    long value = n == std::string_view::npos ? 0 : decimalValue(code.substr(n + 1));
    if (value < 0 || value > kMaxImpliedDecimals) {
        std::string line = "Error - Unsupported data type : ";
        line.append(code);
        writeErrLine(line);
        return 1;
    }
    places = static_cast<std::int32_t>(value);
    return 0;
}

// The limit counts every byte of the content, a sign and a written point included.
std::int32_t NumericCell::checkNumberLength() const {
    if (length_ <= kMaxNumberLength) return 0;
    char name[kElementNameSize];
    if (getElementName(name) != 0) return 1;
    std::string line = "Error - number longer than 63 characters not supported for element ";
    line.append(name).append(" : ").append(text());
    writeErrLine(line);
    return 1;
}

std::int32_t NumericCell::convertFromXML() {
    trimBlanks();
    if (length_ == 0) return 0;
    if (checkNumberLength() != 0) return 1;
    std::int32_t places = 0;
    if (impliedDecimals(places) != 0) return 1;
    if (content_[0] == '+') removeAt(0);

    // Without a written point all the places are added as zeros: with 2 places, 12 becomes 1200.
    std::int32_t zeros = places;
    const std::int32_t point = find('.');
    if (point >= 0) {
        removeAt(point);
        // The point is already gone, so this counts the digits that stood behind it. With 2
        // places, 12.3 gets one zero and becomes 1230, while 1.239 is cut to 123 without rounding.
        const std::int32_t fraction = length_ - point;
        if (fraction > places) {
            cutTo(length_ - (fraction - places));
            return 0;
        }
        zeros = places - fraction;
    }
    // padRight silently holds a larger length to kCapacity, which would change the scale of the
    // number, so the overflow is caught first.
    if (length_ + zeros > kCapacity) {
        reportCapacityError();
        return 1;
    }
    padRight(length_ + zeros, '0');
    return 0;
}

std::int32_t NumericCell::fitToField() {
    clipToText();
    std::int32_t fixedWidth = 0, paddingWidth = 0, maximum = 0;
    if (readFieldWidths(fixedWidth, paddingWidth, maximum) != 0) return 1;
    if (rightJustifyNumber(paddingWidth) != 0) return 1;
    // Truncatable is not consulted here: dropping a digit would change the value, since the point
    // is implied.
    if (length_ > maximum) {
        reportLengthError(maximum);
        return 1;
    }
    return 0;
}

std::int32_t NumericCell::convertToXML() {
    normalizeNumber();
    if (length_ == 0) return 0;
    if (checkNumberLength() != 0) return 1;
    std::int32_t places = 0;
    if (impliedDecimals(places) != 0) return 1;
    if (places == 0) return 0;

    const std::int32_t signs = (content_[0] == '-' || content_[0] == '+') ? 1 : 0;
    // With 2 places, 5 gets two zeros and becomes 005, then 0.05. The zeros go behind a sign, so
    // -5 becomes -0.05.
    const std::int32_t zeros = length_ < places + 1 ? places : 0;
    if (length_ + zeros + 1 > kCapacity) {
        reportCapacityError();
        return 1;
    }
    insertAt(signs, '0', zeros);
    insertAt(length_ - places, '.', 1);
    return 0;
}
