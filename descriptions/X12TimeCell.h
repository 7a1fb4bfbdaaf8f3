// SPDX-License-Identifier: Apache-2.0
#pragma once
// X12 times (DataType X12-TM): HHMM, HHMMSS, or HHMMSS followed by decimal-second digits.
#include "descriptions/DataCell.h"

class X12TimeCell : public DataCell {
public:
    using DataCell::DataCell;

    // hh:mm:ss[.fraction] (at least 8 characters, not trimmed) -> HHMMSS[fraction].
    void convertFromXML() override;
    // Cut to MaxLength without a message.
    void fitToField() override;
    // HHMM[SS[fraction]] -> hh:mm:ss[.fraction].
    void convertToXML() override;

private:
    // "Error - Time field in incorrect format: ", one more blank, the content.
    [[noreturn]] void failTimeFormat() const;
};
