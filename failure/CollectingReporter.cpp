// SPDX-License-Identifier: Apache-2.0
#include "failure/CollectingReporter.h"

void CollectingReporter::put(Stream stream, std::string_view text, bool lineEnd) {
    pieces_.push_back({stream, lineEnd, text.size()});
    text_.append(text);
}

template <class Visit>
void CollectingReporter::forEachPiece(Visit&& visit) const {
    std::size_t at = 0;
    for (const Piece& piece : pieces_) {
        visit(piece, std::string_view(text_).substr(at, piece.size));
        at += piece.size;
    }
}

void CollectingReporter::replayTo(Reporter& target) const {
    forEachPiece([&](const Piece& piece, std::string_view text) {
        if (piece.lineEnd)
            target.line(piece.stream, text);
        else
            target.text(piece.stream, text);
    });
}

void CollectingReporter::clear() noexcept {
    pieces_.clear();
    text_.clear();
}

std::string CollectingReporter::textOf(Stream stream) const { return joined(&stream); }

std::string CollectingReporter::allText() const { return joined(nullptr); }

std::string CollectingReporter::joined(const Stream* only) const {
    std::string result;
    forEachPiece([&](const Piece& piece, std::string_view text) {
        if (only != nullptr && piece.stream != *only) return;
        result.append(text);
        if (piece.lineEnd) result.push_back('\n');
    });
    return result;
}
