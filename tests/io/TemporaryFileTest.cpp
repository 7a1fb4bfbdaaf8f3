// SPDX-License-Identifier: Apache-2.0
// The file a replacement is written to has no name until the instant it takes the
// target's: nothing is left beside the target whatever ends the writer, a kill included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "io/SaveFile.h"
#include "io/TemporaryFile.h"
#include "support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

std::vector<std::string> entries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TemporaryFile, HasNoNameUntilItTakesTheTargets) {
    TempDir dir;
    writeFile(dir / "old", "old");
    TemporaryFile created;
    ASSERT_TRUE(created.open(dir.path().string(), "new"));
    ASSERT_TRUE(writeAll(created.descriptor(), "created"));
    EXPECT_EQ(entries(dir), std::vector<std::string>{"old"});
    ASSERT_TRUE(created.linkAs(dir / "new"));
    EXPECT_EQ(readFile(dir / "new"), "created");

    TemporaryFile replacement;
    ASSERT_TRUE(replacement.open(dir.path().string(), "old"));
    ASSERT_TRUE(writeAll(replacement.descriptor(), "replaced"));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"new", "old"}));
    ASSERT_TRUE(replacement.replace(dir / "old"));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(readFile(dir / "old"), "replaced");

    // A file that appeared at the name meanwhile is replaced.
    TemporaryFile late;
    ASSERT_TRUE(late.open(dir.path().string(), "late"));
    ASSERT_TRUE(writeAll(late.descriptor(), "late"));
    writeFile(dir / "late", "first");
    ASSERT_TRUE(late.linkAs(dir / "late"));
    EXPECT_EQ(readFile(dir / "late"), "late");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"late", "new", "old"}));
}

TEST(TemporaryFile, AFailedReplaceLeavesTheTargetAndNothingBesideIt) {
    TempDir dir;
    std::filesystem::create_directory(dir / "target");
    writeFile(dir / "target/inside", "kept");
    TemporaryFile file;
    ASSERT_TRUE(file.open(dir.path().string(), "target"));
    ASSERT_TRUE(writeAll(file.descriptor(), "x"));
    EXPECT_FALSE(file.replace(dir / "target")) << "a directory is not replaced by a file";
    EXPECT_EQ(entries(dir), std::vector<std::string>{"target"});
    EXPECT_EQ(readFile(dir / "target/inside"), "kept");

    TemporaryFile nowhere;
    const IoResult<> opened = nowhere.open(dir / "missing", "x");
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error().number, ENOENT);
}

// The directory of the target goes while the file is written: neither the name nor a
// temporary one can be made, and nothing is left.
TEST(TemporaryFile, ALinkIntoADirectoryThatWentFails) {
    TempDir dir;
    std::filesystem::create_directory(dir / "gone");
    TemporaryFile orphan;
    ASSERT_TRUE(orphan.open(dir / "gone", "out"));
    ASSERT_TRUE(writeAll(orphan.descriptor(), "x"));
    std::filesystem::remove(dir / "gone");
    const IoResult<> linked = orphan.linkAs(dir / "gone/out");
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().number, ENOENT);
    EXPECT_TRUE(entries(dir).empty());
}

// The writer's end while its file is open: no destructor runs.
[[noreturn]] void killedNow() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(0);
}

// A writer killed while it replaces a file (as Caddow and Quorrel replace a document, and
// the control file is replaced) leaves the file as it was and nothing beside it.
TEST(TemporaryFile, AWriterKilledMidwayLeavesNothingBehind) {
    const std::string block(1 << 20, 'x');
    const auto killedWhile = [&](auto&& writeAndDie) {
        TempDir dir;
        writeFile(dir / "out.xml", "previous");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeAndDie(dir / "out.xml");
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ran to its kill";
        EXPECT_EQ(entries(dir), std::vector<std::string>{"out.xml"});
        EXPECT_EQ(readFile(dir / "out.xml"), "previous");
    };
    killedWhile([&](const std::string& target) {
        TemporaryFile file;
        if (!file.open(std::filesystem::path(target).parent_path().string(), "out.xml")) ::_exit(1);
        for (int i = 0; i < 8; ++i)
            if (!writeAll(file.descriptor(), block)) ::_exit(1);
        killedNow();
    });
    killedWhile([&](const std::string& target) {
        SaveFile file(target, SaveFile::Links::Follow);
        for (int i = 0; i < 8; ++i) file.write(block);
        if (!file.ok()) ::_exit(1);
        killedNow();
    });
}

}  // namespace
