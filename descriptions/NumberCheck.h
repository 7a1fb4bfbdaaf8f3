// SPDX-License-Identifier: Apache-2.0
#pragma once
// The form a value must have to enter a number cell, checked before the cell's
// conversion changes it. Accepted: blanks (bytes up to 0x20) at both ends, an optional
// sign, then digits with at most one decimal point, and for the decimal types (R,
// X12-R) an optional exponent (E or e, an optional sign, digits). A value of blanks
// alone, with at most a sign, is no number either way and keeps the conversion's own
// treatment (no element, or an empty field). Anything else (a letter, a second sign or
// point, a thousands separator, an inner blank) fails its record.
#include <string>
#include <string_view>

#include "descriptions/DataCell.h"

enum class NumberForm : unsigned char {
    Implied,  // N, N0 .. N63, X12-N, X12-N0 .. X12-N63: no exponent
    Decimal,  // R, X12-R: with an optional exponent
};

// Where the value comes from. A legacy field may carry blanks between its sign and its
// digits (the sign set apart in a fixed-width field), which the conversion to XML
// removes; XML text may not.
enum class NumberSide : unsigned char { Legacy, Xml };

class NumberCheck {
public:
    // The verdict on the cell's value as it is now. Only a value that fails is copied.
    // The whole content is judged: zero bytes count as blanks, as they do where the
    // content is trimmed, and one inside the text (which would end it) makes no number.
    NumberCheck(const DataCell& cell, NumberForm form, NumberSide side) : cell_(cell) {
        const std::string_view content(cell.content(), static_cast<std::size_t>(cell.length()));
        // Most values are plain digits: those pass at once.
        std::size_t at = 0;
        while (at < content.size() && static_cast<unsigned char>(content[at] - '0') <= 9) ++at;
        passed_ = (at == content.size() && at > 0) || isNumberText(content, form, side, point_);
        if (!passed_) keepValue();
    }

    // True when `text` has the form; `point` tells whether it holds a decimal point.
    [[nodiscard]] static bool isNumberText(std::string_view text, NumberForm form, NumberSide side,
                                           bool& point) noexcept;

    // Fails with "Error - <value> is not a number of type <DataType> for <ElementName>"
    // (the value without its surrounding blanks) when the value did not pass.
    void enforce() const;
    // Whether the value holds a decimal point.
    bool hasPoint() const noexcept { return point_; }

private:
    void keepValue();

    const DataCell& cell_;
    bool point_ = false;
    bool passed_ = false;
    std::string value_;
};
