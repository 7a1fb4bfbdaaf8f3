// SPDX-License-Identifier: Apache-2.0
#pragma once
// An open file descriptor, closed when its owner goes. Move-only.
#include <string_view>
#include <utility>

#include "io/IoResult.h"

class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool isOpen() const noexcept { return fd_ >= 0; }
    // Closes the descriptor; fails when the system reports an error, which for a file
    // just written can mean that its last bytes did not reach the disk.
    IoResult<> close() noexcept;
    void reset() noexcept;

private:
    int fd_ = -1;
};

// Writes all of `bytes` to `fd`, going on after interrupted and partial writes; fails
// with the error of a write that fails.
IoResult<> writeAll(int fd, std::string_view bytes);
// Copies what `from` holds, from its first byte (read with pread, its offset untouched),
// to `to` at its own offset, in large blocks; fails with the error of a read or write.
IoResult<> copyContent(int from, int to);
