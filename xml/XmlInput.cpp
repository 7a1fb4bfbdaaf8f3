// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlInput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "failure/Interruption.h"
#include "xml/ParseLimits.h"

// Feeds a pull parser from a file descriptor through one block buffer, with begin_ and end_
// marking the bytes not yet handed out. A parse starts with reset, and attach must follow it
// because reset clears the parser. The static callback forwards to next, which checks for a signal
// and the limits before each hand-out or refill.
XmlInput::XmlInput(ParseLimits& limits, std::size_t piece)
    : limits_(limits), piece_(piece), block_(std::make_unique<char[]>(kBlockSize)) {}

void XmlInput::reset(int fd) noexcept {
    begin_ = end_ = 0;
    fd_ = fd;
    parser_ = nullptr;
    ended_ = false;
    interrupted_ = false;
    readError_ = 0;
}

int XmlInput::read(void* input, char* buffer, int length) noexcept {
    return length > 0 ? static_cast<XmlInput*>(input)->next(buffer, static_cast<std::size_t>(length)) : 0;
}

int XmlInput::next(char* buffer, std::size_t length) noexcept {
    if (ended_) return -1;
    for (;;) {
        if (interruption() != 0) {
            interrupted_ = true;
            break;
        }
        if (!limits_.acceptPending(parser_)) break;
        if (begin_ < end_) {
            // With 600 bytes left, a 511-byte piece and a request for 4000, this gives 511 and the
            // following call 89.
            const std::size_t given = std::min({length, piece_, end_ - begin_});
            std::memcpy(buffer, block_.get() + begin_, given);
            begin_ += given;
            return static_cast<int>(given);
        }
        const ssize_t got = ::read(fd_, block_.get(), kBlockSize);
        if (got == 0) return 0;
        if (got > 0) {
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
            // Going round again repeats both checks before the new bytes are handed out.
            continue;
        }
        // A signal that arrived while waiting is looked at above.
        if (errno == EINTR) continue;
        readError_ = errno;
        break;
    }
    ended_ = true;
    return -1;
}
