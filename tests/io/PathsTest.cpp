// SPDX-License-Identifier: Apache-2.0
// Paths that name one of the process's own descriptors, under every spelling: such an
// output is written through the descriptor, never opened anew.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/Paths.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;

TEST(OwnDescriptor, EverySpellingOfAnOpenDescriptorAndNothingElse) {
    TempDir dir;
    const int fd = ::open((dir / "file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Opened while fd is still open, so it gets another number. Once closed, that number names no
    // descriptor, which a row below relies on.
    const int closed = ::open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(closed, 0);
    ::close(closed);
    const std::string n = std::to_string(fd);
    std::filesystem::create_symlink("/dev/stdout", dir / "to-stdout");
    // A link to the directory, not to a descriptor: the path has to be followed in its middle as
    // well as at its end.
    std::filesystem::create_symlink("/dev/fd", dir / "fds");
    std::filesystem::create_symlink("to-stdout", dir / "to-link");
    struct Case {
        std::string path;
        int descriptor;
    };
    // Leading zeros are not a spelling of a descriptor: with fd 5 the path /dev/fd/05 names
    // nothing. The file itself gives -1 although fd is open on it, because its path does not go
    // through a descriptor.
    const std::vector<Case> cases = {
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/fd/1", 1},
        {"/proc/self/fd/1", 1},
        {"/dev/fd/" + n, fd},
        {"/proc/" + std::to_string(::getpid()) + "/fd/" + n, fd},
        {"/proc/thread-self/fd/" + n, fd},
        {"/dev/fd/../fd/" + n, fd},
        {dir / "to-stdout", 1},
        {dir / "to-link", 1},
        {dir / ("fds/" + n), fd},
        // Not one of the process's descriptors, or not a descriptor at all.
        {"/dev/fd/0" + n, -1},
        {"/dev/fd/" + std::to_string(closed), -1},
        {"/dev/fd/", -1},
        {"/proc/1/fd/1", -1},
        {dir / "file", -1},
        {dir / "missing", -1},
        {"/dev/null", -1},
        {"relative.csv", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ownDescriptorNamedBy(c.path), c.descriptor) << c.path;
    ::close(fd);
}

TEST(OwnDescriptor, StandardOutputUnderAnotherNumber) {
    // The lowest free number is taken as a second descriptor of the same open file, so writing to
    // either reaches standard output.
    const int copy = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(copy, 0);
    EXPECT_TRUE(namesStandardOutput("/dev/stdout"));
    EXPECT_TRUE(namesStandardOutput("/dev/fd/" + std::to_string(copy)));
    ::close(copy);
    TempDir dir;
    const int other = ::open((dir / "file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    // This is a descriptor of the process too, but of another file: being its own is not enough.
    EXPECT_FALSE(namesStandardOutput("/dev/fd/" + std::to_string(other)));
    EXPECT_FALSE(namesStandardOutput(dir / "file"));
    ::close(other);
}

}  // namespace
