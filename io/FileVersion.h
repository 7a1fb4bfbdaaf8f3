// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which file a pass over a document read, and in which state: its identity (device and
// inode), its size and its modification time to the nanosecond. A document read in more
// than one pass (a check, then the conversion) is the document that was checked only
// while every pass finds the same version: a file written in place, or another file put
// at its path, gives another.
#include <cstdint>

struct FileVersion {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // The version of the open file `fd`; an unknown one when the system cannot tell.
    static FileVersion of(int fd) noexcept;

    // An unknown version is the same as none, itself included: a pass that cannot tell
    // what it read cannot vouch for it.
    bool sameAs(const FileVersion& other) const noexcept {
        return known && other.known && device == other.device && inode == other.inode && size == other.size &&
               modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
    }
};
