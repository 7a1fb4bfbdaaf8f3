#pragma once
// Dates written month/day/year (DataType DMMsDDsYYYY, the "s" standing for "/").
#include "description/DataCell.h"

class DateMMDDYYYYCell : public DataCell {
public:
    using DataCell::DataCell;

    // YYYY-MM-DD (exactly 10 characters, not trimmed) -> MM/DD/YYYY.
    [[nodiscard]] std::int32_t convertFromXML() override;
    // Padded on the right to Length (when above 0) or MinLength; no maximum.
    [[nodiscard]] std::int32_t fitToField() override;
    // M/D/YYYY or MM/DD/YYYY -> YYYY-MM-DD.
    [[nodiscard]] std::int32_t convertToXML() override;
};
