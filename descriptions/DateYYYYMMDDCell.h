// SPDX-License-Identifier: Apache-2.0
#pragma once
// Dates held as eight digits YYYYMMDD (DataType DYYYYMMDD). Characters are moved by
// position; digits and calendar values are not checked.
#include "descriptions/DataCell.h"

class DateYYYYMMDDCell : public DataCell {
public:
    using DataCell::DataCell;

    // YYYY-MM-DD (exactly 10 characters, not trimmed) -> YYYYMMDD.
    void convertFromXML() override;
    // Padded on the right to Length (when above 0) or MinLength; no maximum.
    void fitToField() override;
    // YYYYMMDD (exactly 8 characters after trimming) -> YYYY-MM-DD.
    void convertToXML() override;
};
