// SPDX-License-Identifier: Apache-2.0
#pragma once
// Dates written month/day/year (DataType DMMsDDsYYYY, the "s" standing for "/").
#include "descriptions/DataCell.h"

class DateMMDDYYYYCell : public DataCell {
public:
    using DataCell::DataCell;

    // YYYY-MM-DD (exactly 10 characters, not trimmed) -> MM/DD/YYYY.
    void convertFromXML() override;
    // Padded on the right to Length (when above 0) or MinLength; no maximum.
    void fitToField() override;
    // M/D/YYYY or MM/DD/YYYY -> YYYY-MM-DD.
    void convertToXML() override;
};
