// SPDX-License-Identifier: Apache-2.0
#include "io/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>

// Closes descriptors, and writes or copies bytes through them, retrying interrupted reads and
// writes. Both closing methods set fd_ to -1 before the system call, so a number is not closed
// twice even when that call fails.
IoResult<> FileDescriptor::close() noexcept {
    if (fd_ < 0) return {};
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return ioError(errno);
    return {};
}

void FileDescriptor::reset() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

IoResult<> writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return ioError(errno);
        }
        // If 4 of 10 bytes were written, the next turn writes the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

IoResult<> copyContent(int from, int to) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::unique_ptr<char[]> block = std::make_unique<char[]>(kBlock);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, block.get(), kBlock, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ioError(errno);
        }
        if (n == 0) return {};
        IoResult<> written = writeAll(to, std::string_view(block.get(), static_cast<std::size_t>(n)));
        if (!written) return written;
        // A short read is not the end: after 100 bytes the next pread starts at 100, and only a
        // read of 0 finishes.
        at += n;
    }
}
