// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatCharacterRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "failure/Failure.h"
#include "text/Limits.h"

// Puts together a record whose positions count characters, staging the pieces as bytes first and
// giving them their byte places at the end. The add calls may come in any order; layOut walks the
// pieces by offset, counts characters and bytes side by side, and notes in each piece where it
// landed. One record therefore runs clear, the adds, layOut, then placed with the number of the
// add. The storage reserved here is reused from record to record.
FlatCharacterRecord::FlatCharacterRecord(const CharacterMeasure& measure) : measure_(measure) {
    pieces_.reserve(static_cast<std::size_t>(limits::kCellsPerRecord) + 1);
    order_.reserve(static_cast<std::size_t>(limits::kCellsPerRecord) + 1);
    staged_.reserve(static_cast<std::size_t>(limits::kRecordBuffer));
}

void FlatCharacterRecord::clear() noexcept {
    pieces_.clear();
    staged_.clear();
}

// With a UTF-8 measure, width 5 and the text "Zoë" stage 6 bytes: 4 for the three characters, then
// 2 zero bytes. The piece keeps an index into staged_, not a pointer, because a later append may
// move the storage. `width` must not be negative, as it becomes an unsigned size.
void FlatCharacterRecord::add(std::int32_t offset, std::int32_t width, std::string_view text) {
    const auto characters = static_cast<std::size_t>(width);
    const std::string_view kept = text.substr(0, measure_.prefix(text, characters));
    const std::size_t start = staged_.size();
    staged_.append(kept);
    staged_.append(characters - measure_.count(kept), '\0');
    pieces_.push_back(Piece{offset, width, start, staged_.size() - start, {}});
}

void FlatCharacterRecord::addFill(std::int32_t offset, std::int32_t width, char fill) {
    const std::size_t start = staged_.size();
    staged_.append(static_cast<std::size_t>(width), fill);
    pieces_.push_back(Piece{offset, width, start, static_cast<std::size_t>(width), {}});
}

std::int32_t FlatCharacterRecord::layOut(char* record, std::int32_t capacity, std::int32_t positions, char gap,
                                         std::string_view recordName) {
    // Indexes are sorted, not the pieces, so that placed still finds a piece by the order of
    // adding.
    order_.clear();
    for (std::size_t i = 0; i < pieces_.size(); ++i) order_.push_back(i);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return pieces_[a].offset < pieces_[b].offset; });
    const auto room = static_cast<std::size_t>(capacity);
    std::size_t bytes = 0;
    std::int32_t position = 0;  // characters laid out so far
    const auto put = [&](const char* from, char byte, std::size_t count) {
        // Checked before the copy, so nothing lands past `capacity`; on failure `record` already
        // holds the pieces before.
        if (bytes + count > room)
            fail("Error - A record of " + std::string(recordName) + " takes more than " + std::to_string(capacity) +
                 " bytes and cannot be written to the flat file");
        if (from != nullptr)
            std::memcpy(record + bytes, from, count);
        else
            std::memset(record + bytes, byte, count);
        bytes += count;
    };
    for (const std::size_t index : order_) {
        Piece& piece = pieces_[index];
        // A piece skipped below must show length 0, even if an earlier layOut placed it.
        piece.placed = {};
        if (piece.width == 0 || piece.offset >= positions) continue;
        // The layout checks keep pieces apart; one laid over another would lose bytes.
        if (piece.offset < position)
            fail("Error - Positions of a record of " + std::string(recordName) + " overlap at character " +
                 std::to_string(piece.offset));
        put(nullptr, gap, static_cast<std::size_t>(piece.offset - position));
        const std::string_view text(staged_.data() + piece.staged, piece.length);
        // A piece crossing the end is cut by characters: with 10 positions, one at offset 8 of
        // width 4 keeps its first 2 characters, however many bytes they take.
        const std::int32_t width = std::min(piece.width, positions - piece.offset);
        const std::size_t length =
            width == piece.width ? text.size() : measure_.prefix(text, static_cast<std::size_t>(width));
        piece.placed = {static_cast<std::int32_t>(bytes), static_cast<std::int32_t>(length)};
        put(text.data(), 0, length);
        position = piece.offset + width;
    }
    if (position < positions) put(nullptr, gap, static_cast<std::size_t>(positions - position));
    return static_cast<std::int32_t>(bytes);
}
