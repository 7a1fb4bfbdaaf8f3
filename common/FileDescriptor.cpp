// SPDX-License-Identifier: Apache-2.0
#include "common/FileDescriptor.h"

#include <unistd.h>

// Gives up the descriptor before closing it, so a failed close is never repeated.
bool FileDescriptor::close() noexcept {
    if (fd_ < 0) return true;
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
}

void FileDescriptor::reset() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}
