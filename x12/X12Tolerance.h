// SPDX-License-Identifier: Apache-2.0
#pragma once
// What tolerant reading (-t) reads as the sender meant it, and how it says so. Each
// departure from the standard is warned about where it occurs, with its location: the
// first of each kind in a transaction set (or between two of them), the others only
// counted. The counts close the run. Nothing that is tolerated changes a value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "failure/Reporter.h"

class X12Tolerance {
public:
    enum class Departure : std::uint8_t {
        // Element, component or repetition separators that end a segment or a composite.
        TrailingSeparators,
        // An interchange header whose elements do not have their fixed widths.
        UnpaddedHeader,
        // Blanks or tabs after a segment terminator.
        BlanksAfterTerminator,
        // Text before the first interchange header of the input.
        TextBeforeHeader,
        // Two segment terminators in a row.
        EmptySegment,
    };
    static constexpr std::size_t kDepartures = 5;

    void enable() noexcept { enabled_ = true; }
    bool enabled() const noexcept { return enabled_; }

    // Counts one occurrence; true when its warning is to be shown (the first of its kind
    // since the transaction set began), which `warn` then prints.
    [[nodiscard]] bool occurs(Departure departure) noexcept;
    // The warning line of an occurrence and the location line after it.
    static void warn(Reporter& reporter, std::string_view warning, std::string_view location);
    // A new transaction set begins: each kind is shown once more.
    void startTransactionSet() noexcept { shown_ = {}; }
    // One line for each kind that occurred in the run, with its count.
    void reportTotals(Reporter& reporter) const;

private:
    bool enabled_ = false;
    std::array<std::uint64_t, kDepartures> counts_{};
    std::array<bool, kDepartures> shown_{};
};
