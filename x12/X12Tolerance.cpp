// SPDX-License-Identifier: Apache-2.0
#include "x12/X12Tolerance.h"

#include <string>

// Counts departures by kind and prints their warnings and the closing totals. The enum value
// indexes both arrays. The count rises before the shown check, so an occurrence whose warning is
// held back still reaches reportTotals: two of one kind in each of three transaction sets give
// three warnings and a total of 6.
bool X12Tolerance::occurs(Departure departure) noexcept {
    const auto kind = static_cast<std::size_t>(departure);
    ++counts_[kind];
    if (shown_[kind]) return false;
    shown_[kind] = true;
    return true;
}

void X12Tolerance::warn(Reporter& reporter, std::string_view warning, std::string_view location) {
    reporter.errLine(warning);
    reporter.errLine("Location - " + std::string(location));
}

void X12Tolerance::reportTotals(Reporter& reporter) const {
    // In the order of Departure.
    static constexpr std::string_view kWhat[kDepartures] = {
        "segments or composites ended with separators that stand for no value",
        "interchange headers were not in their fixed layout",
        "segment terminators were followed by blanks or tabs",
        "inputs began with text before the interchange header",
        "empty segments were passed over",
    };
    // A kind that never occurred prints nothing, so a run without departures adds no lines.
    for (std::size_t kind = 0; kind < kDepartures; ++kind)
        if (counts_[kind] > 0)
            reporter.errLine("Warning - Read with -t: " + std::to_string(counts_[kind]) + " " +
                             std::string(kWhat[kind]));
}
