// SPDX-License-Identifier: Apache-2.0
// The buffered output under the writers: large pieces, write errors, creating the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "failure/Interruption.h"
#include "io/ByteSink.h"
#include "support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(ByteSink, LargeWritesAndRepeatsArriveWhole) {
    std::string out;
    const std::string big(ByteSink::kBlockSize + 100, 'b');
    {
        ByteSink sink = ByteSink::toMemory(out);
        sink.append("head");
        sink.append(big);
        sink.appendRepeated(',', ByteSink::kBlockSize * 2 + 3);
        sink.push('!');
        ASSERT_TRUE(sink.close());
    }
    EXPECT_EQ(out, "head" + big + std::string(ByteSink::kBlockSize * 2 + 3, ',') + "!");
}

TEST(ByteSink, AMovedFromSinkIsClosed) {
    std::string out;
    ByteSink first = ByteSink::toMemory(out);
    first.append("kept");
    ByteSink second(std::move(first));
    EXPECT_FALSE(first.isOpen());  // NOLINT(bugprone-use-after-move): what is tested
    first.append("dropped");
    EXPECT_FALSE(first.flush());
    ByteSink third;
    third = std::move(second);
    EXPECT_FALSE(second.isOpen());  // NOLINT(bugprone-use-after-move)
    ASSERT_TRUE(third.close());
    EXPECT_EQ(out, "kept");
}

TEST(ByteSink, AWriteErrorIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ByteSink sink;
    ASSERT_TRUE(sink.create("/dev/full"));
    sink.append("a line\r\n");
    EXPECT_TRUE(sink.ok());  // still in the buffer
    EXPECT_FALSE(sink.close());
    EXPECT_EQ(sink.error(), ENOSPC);
}

TEST(ByteSink, CreatingEmptiesAnExistingFileAndFailsInAMissingDirectory) {
    TempDir dir;
    writeFile(dir / "out", "old content");
    {
        ByteSink sink;
        ASSERT_TRUE(sink.create(dir / "out"));
        ASSERT_TRUE(sink.close());
    }
    EXPECT_EQ(readFile(dir / "out"), "");
    ByteSink sink;
    EXPECT_FALSE(sink.create((dir.path() / "missing" / "out").string()));
}

}  // namespace

namespace {

// A reader that went away (a closed pipe) makes the write fail with an error the run can
// report; it does not kill the process half-way through a record.
TEST(ByteSink, AClosedPipeIsAWriteErrorNotASignal) {
    installInterruptionHandlers();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ByteSink sink{FileDescriptor(ends[1])};
    sink.append("record\n");
    EXPECT_FALSE(sink.flush());
    EXPECT_EQ(sink.error(), EPIPE);
}

TEST(ByteSink, ASecondWriterOfOneFileIsTurnedAwayAndTheFileKept) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir / "out", "kept");
    ByteSink first;
    ASSERT_TRUE(first.create(dir / "out"));
    first.append("new");
    ByteSink second;
    EXPECT_FALSE(second.create(dir / "out"));
    EXPECT_TRUE(second.inUse());
    ASSERT_TRUE(first.close());
    EXPECT_EQ(testing_support::readFile(dir / "out"), "new");
    ByteSink third;
    EXPECT_TRUE(third.create(dir / "out")) << "the lock goes with the first writer";
}

}  // namespace

namespace {

// What was appended after a position is taken back, whether it is still in the buffer
// or has reached the file; the file then goes on from the position.
TEST(ByteSink, CutBackTakesBackWhatFollowsAPosition) {
    TempDir dir;
    const std::string block(ByteSink::kBlockSize, 'a');
    ByteSink sink;
    ASSERT_TRUE(sink.create(dir / "out"));
    EXPECT_TRUE(sink.canCutBack());
    sink.append("kept ");
    const std::uint64_t inBuffer = sink.position();
    sink.append("dropped");
    ASSERT_TRUE(sink.cutBack(inBuffer));
    EXPECT_EQ(sink.position(), inBuffer);
    sink.append(block);  // the buffer goes to the file
    const std::uint64_t inFile = sink.position();
    sink.append(block);
    sink.append(block);
    sink.append("dropped too");
    ASSERT_TRUE(sink.cutBack(inFile));
    sink.append("end");
    ASSERT_TRUE(sink.close());
    EXPECT_EQ(readFile(dir / "out"), "kept " + block + "end");

    std::string memory = "before ";
    ByteSink inMemory = ByteSink::toMemory(memory);
    inMemory.append(block);
    ASSERT_TRUE(inMemory.flush());
    inMemory.append("x");
    ASSERT_TRUE(inMemory.cutBack(3));
    ASSERT_TRUE(inMemory.close());
    EXPECT_EQ(memory, "before aaa");

    // A device cannot be cut once bytes reached it.
    ByteSink device;
    ASSERT_TRUE(device.create("/dev/null"));
    EXPECT_FALSE(device.canCutBack());
    device.append(block);
    device.append(block);
    EXPECT_FALSE(device.cutBack(0));
    EXPECT_FALSE(device.ok());
}

// One of the process's own descriptors is written through it, never opened anew: a file
// opened for appending is appended to, one written at its end keeps its earlier bytes,
// and nothing is cut back. A descriptor not open for writing is refused.
TEST(ByteSink, AnOwnDescriptorIsWrittenThroughNotReopened) {
    TempDir dir;
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append ? "appending" : "at its end");
        writeFile(dir / "log", "earlier\n");
        const int fd = ::open((dir / "log").c_str(), O_WRONLY | O_CLOEXEC | (append ? O_APPEND : 0));
        ASSERT_GE(fd, 0);
        if (!append) {
            ASSERT_EQ(::lseek(fd, 0, SEEK_END), 8);
        }
        {
            ByteSink sink;
            ASSERT_TRUE(sink.create("/dev/fd/" + std::to_string(fd)));
            EXPECT_FALSE(sink.canCutBack());
            sink.append("rows\n");
            ASSERT_TRUE(sink.close());
        }
        EXPECT_EQ(::write(fd, "after\n", 6), 6) << "the descriptor stays open, at the end of what was written";
        ::close(fd);
        EXPECT_EQ(readFile(dir / "log"), "earlier\nrows\nafter\n");
    }
    const int readOnly = ::open((dir / "log").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    ByteSink sink;
    EXPECT_FALSE(sink.create("/proc/self/fd/" + std::to_string(readOnly)));
    EXPECT_EQ(sink.error(), EBADF);
    ::close(readOnly);
    EXPECT_EQ(readFile(dir / "log"), "earlier\nrows\nafter\n");
}

}  // namespace

namespace {

std::size_t entriesIn(const std::filesystem::path& directory) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
    return count;
}

// Placed on close, the file is written beside its target: the target keeps its content
// until close() (or the sink's end after a failure) puts the new file in its place, and
// discard() leaves it as it was, a target that did not exist included. The lock holds
// for a second writer all the same.
TEST(ByteSink, PlacedOnCloseTheFileTakesItsNameOnlyAtTheEnd) {
    TempDir dir;
    writeFile(dir / "out", "old");
    {
        ByteSink sink;
        ASSERT_TRUE(sink.create(dir / "out", ByteSink::Placement::OnClose));
        EXPECT_TRUE(sink.canCutBack());
        sink.append("new, ");
        ASSERT_TRUE(sink.flushToDisk());
        EXPECT_EQ(readFile(dir / "out"), "old");
        ByteSink second;
        EXPECT_FALSE(second.create(dir / "out", ByteSink::Placement::OnClose));
        EXPECT_TRUE(second.inUse());
        ASSERT_TRUE(sink.cutBack(3));
        sink.append(" whole");
        ASSERT_TRUE(sink.close());
    }
    EXPECT_EQ(readFile(dir / "out"), "new whole");
    EXPECT_EQ(entriesIn(dir.path()), 1u);

    {
        ByteSink sink;
        ASSERT_TRUE(sink.create(dir / "out", ByteSink::Placement::OnClose));
        sink.append("dropped");
        ASSERT_TRUE(sink.flushToDisk());
        EXPECT_TRUE(sink.discard());
        EXPECT_FALSE(sink.isOpen());
    }
    EXPECT_EQ(readFile(dir / "out"), "new whole");
    {
        ByteSink sink;
        ASSERT_TRUE(sink.create(dir / "new", ByteSink::Placement::OnClose));
        sink.append("dropped");
        EXPECT_TRUE(sink.discard());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "new"));
    EXPECT_EQ(entriesIn(dir.path()), 1u);

    // A sink that goes unclosed (a run that failed) puts what it holds in place.
    {
        ByteSink sink;
        ASSERT_TRUE(sink.create(dir / "new", ByteSink::Placement::OnClose));
        sink.append("what was written");
    }
    EXPECT_EQ(readFile(dir / "new"), "what was written");
    EXPECT_EQ(entriesIn(dir.path()), 2u);

    // A device is written through; there is nothing to discard.
    ByteSink device;
    ASSERT_TRUE(device.create("/dev/null", ByteSink::Placement::OnClose));
    EXPECT_FALSE(device.canCutBack());
    EXPECT_FALSE(device.discard());
    EXPECT_TRUE(device.close());
}

// The output of a unit held back for its turn: in memory while it is small, in an unnamed
// temporary file past one block; cut back and handed on whole either way.
TEST(ByteSink, HeldBackBytesComeOutWholeAndCanBeCutBack) {
    for (const std::size_t size : {std::size_t{100}, ByteSink::kBlockSize * 3 + 12345}) {
        SCOPED_TRACE(size);
        std::string expected;
        ByteSink held = ByteSink::heldBack();
        ASSERT_TRUE(held.ok());
        EXPECT_TRUE(held.canCutBack());
        for (std::size_t i = 0; expected.size() < size; ++i) {
            const std::string record = "record " + std::to_string(i) + "\n";
            held.append(record);
            expected += record;
        }
        const std::uint64_t kept = held.position();
        held.append(std::string(ByteSink::kBlockSize + 7, 'x'));
        ASSERT_TRUE(held.cutBack(kept));
        held.append("last\n");
        expected += "last\n";
        std::string out;
        ByteSink target = ByteSink::toMemory(out);
        target.append("before\n");
        ASSERT_TRUE(held.copyTo(target));
        ASSERT_TRUE(target.close());
        EXPECT_EQ(out.size(), expected.size() + 7);
        EXPECT_TRUE(out == "before\n" + expected) << "the bytes differ";
    }
}

}  // namespace
