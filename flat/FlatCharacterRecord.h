// SPDX-License-Identifier: Apache-2.0
#pragma once
// A flat record put together when its positions count characters (Widths
// "characters"): every piece (a field's value or its fill, the tag) takes its width in
// characters at its offset, and how many bytes it takes depends on its text, so where a
// piece lies in the bytes is known only once the pieces before it are laid out. The
// pieces are kept until then; they must not overlap (the layout checks of the
// description see to it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/CharacterMeasure.h"

class FlatCharacterRecord {
public:
    struct Span {
        std::int32_t at = 0;
        std::int32_t length = 0;
    };

    explicit FlatCharacterRecord(const CharacterMeasure& measure);

    // Forgets the pieces of the previous record.
    void clear() noexcept;
    // A piece of `width` characters at `offset`: the characters of `text` that fit
    // (never part of one), then a zero byte for each character missing.
    void add(std::int32_t offset, std::int32_t width, std::string_view text);
    // A piece of `width` characters at `offset`, each the one-byte `fill`.
    void addFill(std::int32_t offset, std::int32_t width, char fill);

    // Lays the pieces out in offset order into `record`: the record holds `positions`
    // characters, `gap` bytes where no piece lies, and a piece (or its part) past
    // `positions` is left out. The number of bytes; fails with an "Error - " line naming
    // `recordName` when they pass `capacity`.
    std::int32_t layOut(char* record, std::int32_t capacity, std::int32_t positions, char gap,
                        std::string_view recordName);
    // Where the piece added as the `index`-th lies in the bytes laid out (a length of 0
    // when it was left out).
    Span placed(std::size_t index) const noexcept { return pieces_[index].placed; }

private:
    struct Piece {
        std::int32_t offset;
        std::int32_t width;
        std::size_t staged;  // its bytes in staged_
        std::size_t length;
        Span placed;
    };

    const CharacterMeasure& measure_;
    std::vector<Piece> pieces_;       // in the order added; storage reused
    std::vector<std::size_t> order_;  // indexes of pieces_ by offset
    std::string staged_;              // the bytes of every piece, back to back
};
