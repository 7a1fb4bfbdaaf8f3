// SPDX-License-Identifier: Apache-2.0
#pragma once
// Implied-decimal numbers of X12 (DataType X12-N, X12-N0, X12-N2, ...): a leading minus
// sign does not count towards the field length, padding is with zeros.
#include "descriptions/NumericCell.h"

class X12NumericCell : public NumericCell {
public:
    using NumericCell::NumericCell;

    // Zero-padded to MinLength, refused above MaxLength; the sign is set aside meanwhile.
    void fitToField() override;
};
