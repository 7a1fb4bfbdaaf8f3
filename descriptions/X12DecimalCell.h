// SPDX-License-Identifier: Apache-2.0
#pragma once
// Decimal numbers of X12 (DataType X12-R): the minus sign, the point and the exponent
// letter do not count towards the field length; padding is with zeros; the XML
// special values have no X12 form.
#include "descriptions/DecimalCell.h"

class X12DecimalCell : public DecimalCell {
public:
    using DecimalCell::DecimalCell;

    // Refuses -0, INF, -INF and NaN, then text that is no number; removes a plus sign;
    // upper-cases the exponent letter.
    void convertFromXML() override;
    // Zero-padded to MinLength; above MaxLength the fraction may be cut (never an
    // exponent form, never with Truncatable "false").
    void fitToField() override;
};
