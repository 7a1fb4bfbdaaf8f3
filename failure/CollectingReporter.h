// SPDX-License-Identifier: Apache-2.0
#pragma once
// A reporter that keeps what it is given, in order, until it is replayed to another
// reporter (a worker's lines, printed when its unit's turn comes) or read by a test.
// What follows for one stream is replayed as one piece: the bytes of each stream, and
// their order among the other stream's, are those written.
#include <cstddef>
#include <string>
#include <vector>

#include "failure/Reporter.h"

class CollectingReporter final : public Reporter {
public:
    CollectingReporter() = default;
    CollectingReporter(CollectingReporter&&) noexcept = default;
    CollectingReporter& operator=(CollectingReporter&&) noexcept = default;

    // Writes everything kept to `target`, in order.
    void replayTo(Reporter& target) const;
    bool empty() const noexcept { return pieces_.empty(); }
    void clear() noexcept;
    // What went to `stream`, line ends included.
    std::string textOf(Stream stream) const;
    // Everything, both streams in their order.
    const std::string& allText() const noexcept { return text_; }

protected:
    void put(Stream stream, std::string_view text, bool lineEnd) override;

private:
    // A stretch of text_ for one stream, line ends included.
    struct Piece {
        Stream stream;
        std::size_t size;
    };

    std::vector<Piece> pieces_;
    std::string text_;
};
