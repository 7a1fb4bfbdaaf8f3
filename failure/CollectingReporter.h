// SPDX-License-Identifier: Apache-2.0
#pragma once
// A reporter that keeps what it is given, in order, until it is replayed to another
// reporter (a worker's lines, printed when its unit's turn comes) or read by a test.
#include <cstddef>
#include <string>
#include <vector>

#include "failure/Reporter.h"

class CollectingReporter final : public Reporter {
public:
    CollectingReporter() = default;
    CollectingReporter(CollectingReporter&&) noexcept = default;
    CollectingReporter& operator=(CollectingReporter&&) noexcept = default;

    // Writes every piece kept to `target`, in order, as it was written here.
    void replayTo(Reporter& target) const;
    bool empty() const noexcept { return pieces_.empty(); }
    void clear() noexcept;
    // What went to `stream`, line ends included.
    std::string textOf(Stream stream) const;
    // Everything, both streams in their order.
    std::string allText() const;

protected:
    void put(Stream stream, std::string_view text, bool lineEnd) override;

private:
    struct Piece {
        Stream stream;
        bool lineEnd;
        std::size_t size;
    };
    template <class Visit>
    void forEachPiece(Visit&& visit) const;
    // The text of the pieces for `only` (every piece when null).
    std::string joined(const Stream* only) const;

    std::vector<Piece> pieces_;
    std::string text_;
};
