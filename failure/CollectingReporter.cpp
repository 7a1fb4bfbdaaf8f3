// SPDX-License-Identifier: Apache-2.0
#include "failure/CollectingReporter.h"

void CollectingReporter::put(Stream stream, std::string_view text, bool lineEnd) {
    text_.append(text);
    if (lineEnd) text_.push_back('\n');
    const std::size_t size = text.size() + (lineEnd ? 1 : 0);
    // Pieces for one stream that follow each other are one piece: they come out as one
    // write, in the same order among the other stream's.
    if (!pieces_.empty() && pieces_.back().stream == stream)
        pieces_.back().size += size;
    else
        pieces_.push_back({stream, size});
}

void CollectingReporter::replayTo(Reporter& target) const {
    std::size_t at = 0;
    for (const Piece& piece : pieces_) {
        target.text(piece.stream, std::string_view(text_).substr(at, piece.size));
        at += piece.size;
    }
}

void CollectingReporter::clear() noexcept {
    pieces_.clear();
    text_.clear();
}

std::string CollectingReporter::textOf(Stream stream) const {
    std::string result;
    std::size_t at = 0;
    for (const Piece& piece : pieces_) {
        if (piece.stream == stream) result.append(text_, at, piece.size);
        at += piece.size;
    }
    return result;
}
