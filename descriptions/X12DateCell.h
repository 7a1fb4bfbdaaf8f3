// SPDX-License-Identifier: Apache-2.0
#pragma once
// X12 dates (DataType X12-DT): CCYYMMDD, or YYMMDD when the field's MaxLength is 6.
#include "descriptions/DateYYYYMMDDCell.h"

class X12DateCell : public DateYYYYMMDDCell {
public:
    using DateYYYYMMDDCell::DateYYYYMMDDCell;

    // YYYY-MM-DD -> CCYYMMDD, the century dropped when MaxLength is 6.
    void convertFromXML() override;
    // Six digits belong to the century 20 (no window); then YYYYMMDD -> YYYY-MM-DD.
    void convertToXML() override;
};
