// SPDX-License-Identifier: Apache-2.0
#include "failure/Console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Writes the piece whole, going on after a write that a signal cut short (the handlers
// do not restart calls): a line is never lost because a signal came while the stream
// was full. A stream that fails otherwise (a closed pipe) takes nothing more.
void put(int fd, std::string_view text, bool newline) {
    std::string piece;
    if (newline) {
        piece.reserve(text.size() + 1);
        piece.append(text);
        piece.push_back('\n');
        text = piece;
    }
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

void writeOutLine(std::string_view text) { put(STDOUT_FILENO, text, true); }
void writeErrLine(std::string_view text) { put(STDERR_FILENO, text, true); }
void writeOut(std::string_view text) { put(STDOUT_FILENO, text, false); }
void writeErr(std::string_view text) { put(STDERR_FILENO, text, false); }
