// SPDX-License-Identifier: Apache-2.0
#pragma once
// Numbers with implied decimal places (DataType N, N0, N2, ...): the legacy field holds
// the digits without a point; the number after the "N" of the DataType is the count of
// implied decimal places.
#include "descriptions/DataCell.h"

class NumericCell : public DataCell {
public:
    using DataCell::DataCell;

    // XML decimal text -> implied decimals: the point removed, the fraction cut or
    // zero-filled to the implied places (no rounding). Numbers longer than
    // kMaxNumberLength, and text that is no number (NumberCheck), are refused with a
    // message.
    void convertFromXML() override;
    // Right-justified in the field width, sign first under zero fill; never truncated.
    void fitToField() override;
    // Implied decimals -> XML decimal text: normalised, then the point inserted; a
    // field that has a point states its value (the fraction zero-filled to the implied
    // places). A normalised number longer than kMaxNumberLength, and a field that is no
    // number (NumberCheck), are refused with a message.
    void convertToXML() override;

    static constexpr std::int32_t kMaxImpliedDecimals = 63;
    // Longest number text the implied-decimal conversions take.
    static constexpr std::int32_t kMaxNumberLength = 63;

protected:
    // The implied decimal places of the DataType; fails when they are negative or above
    // kMaxImpliedDecimals.
    std::int32_t impliedDecimals() const;
    // Fails with a message naming the element and the number when the content is longer
    // than kMaxNumberLength.
    void checkNumberLength() const;
};
