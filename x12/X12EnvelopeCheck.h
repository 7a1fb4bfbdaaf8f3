// SPDX-License-Identifier: Apache-2.0
#pragma once
// The checks of an envelope's trailer against what the interchange holds: a count
// against what was counted, a control number against its header's. A difference is one
// "Warning - " line for standard error and changes nothing else.
#include <cstdint>
#include <string_view>

#include "failure/Reporter.h"

class X12EnvelopeCheck {
public:
    // Warns when `stated` (the value of `label`) differs from `expected` (that of
    // `expectedLabel`); true when they agree.
    static bool controlNumber(Reporter& reporter, std::string_view label, std::string_view stated,
                              std::string_view expectedLabel, std::string_view expected);
    // Warns when `stated` (the value of `label`) differs from `counted` of `what`; true
    // when they agree.
    static bool count(Reporter& reporter, std::string_view label, std::string_view stated, std::string_view what,
                      std::uint64_t counted);
};
