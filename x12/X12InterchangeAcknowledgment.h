// SPDX-License-Identifier: Apache-2.0
#pragma once
// A TA1 segment (an interchange acknowledgment that a partner sent) as a document of its
// own: TA1 with TA101 to TA105, each element present when its value is not empty.
#include <array>
#include <string>
#include <string_view>

#include "xml/OutputDocument.h"

class X12InterchangeAcknowledgment {
public:
    static constexpr std::size_t kElements = 5;
    static constexpr std::size_t kMaxValue = 35;

    // The values of `segment`, split at `elementSeparator` with their positions kept (an
    // empty element is an empty value) and without the blanks around them. Fails for a
    // value longer than kMaxValue, or a TA101 that is not one to nine digits.
    X12InterchangeAcknowledgment(std::string_view segment, char elementSeparator);

    // TA101, the interchange control number it acknowledges.
    const std::string& controlNumber() const noexcept { return values_[0]; }
    // The declaration and the TA1 element.
    void write(OutputDocument& document) const;

private:
    std::array<std::string, kElements> values_;
};
