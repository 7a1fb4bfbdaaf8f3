// SPDX-License-Identifier: Apache-2.0
#include "io/FileVersion.h"

#include <sys/stat.h>

// Fills a version from a single fstat of an open descriptor. A negative descriptor or a failed
// call gives the default version, whose known is false, so sameAs() matches it with nothing.
FileVersion FileVersion::of(int fd) noexcept {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return {};
    FileVersion version;
    version.known = true;
    version.device = static_cast<std::uint64_t>(info.st_dev);
    version.inode = static_cast<std::uint64_t>(info.st_ino);
    version.size = static_cast<std::int64_t>(info.st_size);
    version.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    version.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return version;
}
