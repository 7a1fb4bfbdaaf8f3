#pragma once
// X12 times (DataType X12-TM): HHMM, HHMMSS, or HHMMSS followed by decimal-second digits.
#include "description/DataCell.h"

class X12TimeCell : public DataCell {
public:
    using DataCell::DataCell;

    // hh:mm:ss[.fraction] (at least 8 characters, not trimmed) -> HHMMSS[fraction].
    [[nodiscard]] std::int32_t convertFromXML() override;
    // Cut to MaxLength without a message.
    [[nodiscard]] std::int32_t fitToField() override;
    // HHMM[SS[fraction]] -> hh:mm:ss[.fraction].
    [[nodiscard]] std::int32_t convertToXML() override;

private:
    // "Error - Time field in incorrect format: ", one more blank, the content.
    void reportTimeFormat() const;
};
