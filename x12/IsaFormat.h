// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed layout of the interchange header (ISA), which the envelope reader checks and
// the envelope writer produces: the tag, then sixteen elements of fixed widths, each
// after an element separator, then the segment terminator. ISA16, one character, is the
// component separator; the element separator is the character after the tag.
#include <array>
#include <cstddef>

namespace isa_format {

inline constexpr std::size_t kTagLength = 3;
inline constexpr std::size_t kElements = 16;
// The widths of ISA01 to ISA16.
inline constexpr std::array<std::size_t, kElements> kWidths = {2, 10, 2, 10, 2, 15, 2, 15, 6, 4, 1, 5, 9, 1, 1, 1};

// Where the element separator before each element stands (from 0).
constexpr std::array<std::size_t, kElements> separatorPositions() noexcept {
    std::array<std::size_t, kElements> positions{};
    std::size_t at = kTagLength;
    for (std::size_t i = 0; i < kElements; ++i) {
        positions[i] = at;
        at += 1 + kWidths[i];
    }
    return positions;
}
inline constexpr std::array<std::size_t, kElements> kSeparatorPositions = separatorPositions();

// Where the element separator, the component separator (ISA16) and the segment
// terminator stand, and the length of the header with its terminator.
inline constexpr std::size_t kElementSeparatorPosition = kSeparatorPositions[0];
inline constexpr std::size_t kComponentSeparatorPosition = kSeparatorPositions[kElements - 1] + 1;
inline constexpr std::size_t kTerminatorPosition = kComponentSeparatorPosition + 1;
inline constexpr std::size_t kLength = kTerminatorPosition + 1;
static_assert(kLength == 106, "an interchange header has 106 characters");

}  // namespace isa_format
