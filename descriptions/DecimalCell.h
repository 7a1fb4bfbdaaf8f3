// SPDX-License-Identifier: Apache-2.0
#pragma once
// Decimal numbers with an explicit point (DataType R).
#include "descriptions/DataCell.h"

class DecimalCell : public DataCell {
public:
    using DataCell::DataCell;

    // Blanks and a leading plus sign removed; text that is no number (NumberCheck) is
    // refused with a message.
    void convertFromXML() override;
    // Right-justified, sign first under zero fill; the fraction may be cut unless
    // Truncatable is "false".
    void fitToField() override;
    // normalizeNumber: sign in front, blanks and leading zeros removed; a field that is
    // no number (NumberCheck) is refused with a message.
    void convertToXML() override;

protected:
    // Cuts fraction bytes from the end while the content is longer than `maximum`; the
    // cut stops once the point itself has gone. True when the point was cut.
    bool cutFraction(std::int32_t maximum);
};
