// SPDX-License-Identifier: Apache-2.0
#pragma once
// Character data (DataType AN, X12-AN, X12-ID): carried unchanged, fitted to the width
// of the legacy field on the way out, stripped of padding on the way in.
#include "descriptions/DataCell.h"

class AlphanumericCell : public DataCell {
public:
    using DataCell::DataCell;

    // Pads to Length or MinLength on the right; cuts to the maximum, or refuses when
    // Truncatable is "false".
    void fitToField() override;
    // Removes leading and trailing blanks.
    void convertToXML() override;
};
