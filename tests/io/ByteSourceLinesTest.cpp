// SPDX-License-Identifier: Apache-2.0
// Line splitting of the byte source (the CSV input of the Row/Column converter).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "io/ByteSource.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;

// Block sizes that put the block boundaries everywhere, and the size files are read in.
const std::size_t kBlockSizes[] = {1, 2, 3, 16, ByteSource::kBlockSize};

// Each line is copied out before the next call to nextLine, so the result does not depend on how
// long the source keeps a view valid.
std::vector<std::string> linesOf(const std::string& content, std::size_t blockSize) {
    ByteSource source = ByteSource::fromMemory(content, blockSize);
    std::vector<std::string> lines;
    IoResult<std::optional<std::string_view>> line = source.nextLine();
    for (; line && line.value(); line = source.nextLine()) lines.emplace_back(*line.value());
    // The loop ends on an error as well as on an empty optional; only the latter is the end of the
    // input.
    EXPECT_TRUE(line) << "the lines end at the end of the input";
    return lines;
}

TEST(ByteSourceLines, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
    using V = std::vector<std::string>;
    // Only one carriage return goes with a line feed, so "a\r\r\n" keeps its first. One without a
    // line feed after it stays, even at the end of the input, and a final line feed adds no empty
    // line.
    const std::pair<const char*, V> cases[] = {
        {"", V{}},
        {"a\n", V{"a"}},
        {"a\nb", V{"a", "b"}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"\n\n", V{"", ""}},
        {"a\r\r\nb\rc\n", V{"a\r", "b\rc"}},
        {"last\r", V{"last\r"}},
    };
    for (std::size_t blockSize : kBlockSizes)
        for (const auto& [content, expected] : cases)
            EXPECT_EQ(linesOf(content, blockSize), expected) << "block size " << blockSize;
}

TEST(ByteSourceLines, ReadsLinesLongerThanItsBufferWhole) {
    for (std::size_t blockSize : {std::size_t{16}, ByteSource::kBlockSize}) {
        // With blocks of 16 this is 49 bytes; starting at offset 6, after "short\n", the line
        // touches four blocks.
        std::string longLine(blockSize * 2 + 17, 'x');
        longLine[5] = ',';
        auto lines = linesOf("short\n" + longLine + "\r\n" + longLine + "\nend", blockSize);
        // Asserted, not expected, because the indexing below needs all four lines.
        ASSERT_EQ(lines.size(), 4u) << "block size " << blockSize;
        EXPECT_EQ(lines[0], "short");
        EXPECT_EQ(lines[1], longLine);
        EXPECT_EQ(lines[2], longLine);
        EXPECT_EQ(lines[3], "end");
    }
}

TEST(ByteSourceLines, CarriageReturnAndLineFeedSplitAcrossBufferRefills) {
    // The CR LF pair straddles the first block boundary.
    for (std::size_t blockSize : kBlockSizes) {
        // With blocks of 16, the 15 letters fill offsets 0 to 14, the CR is the last byte of the
        // first block and the LF the first of the second. With blocks of 1 the first line is
        // empty.
        std::string first(blockSize - 1, 'a');
        auto lines = linesOf(first + "\r\nb\n", blockSize);
        ASSERT_EQ(lines.size(), 2u) << "block size " << blockSize;
        EXPECT_EQ(lines[0], first);
        EXPECT_EQ(lines[1], "b");
    }
}

TEST(ByteSourceLines, MissingFilesAndDirectoriesDoNotOpen) {
    TempDir dir;
    ByteSource source;
    EXPECT_FALSE(source.open(dir / "missing.csv"));
    EXPECT_EQ(source.error(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.csv"));
    // The same source is tried again after its failed open. POSIX lets a directory be opened for
    // reading, so the refusal takes more than a successful open call.
    EXPECT_FALSE(source.open(dir.path().string()));
    EXPECT_EQ(source.error(), EISDIR);
}

// A run on several threads reads a unit again from where it begins: a file or a text in
// memory seeks, a pipe does not.
TEST(ByteSource, SeeksInAFileOrInMemoryAndNotInAPipe) {
    testing_support::TempDir dir;
    std::string content;
    for (int i = 0; i < 5000; ++i) content += "line " + std::to_string(i) + "\n";
    testing_support::writeFile(dir / "in.txt", content);
    ByteSource file;
    // Blocks of 64 bytes are tiny beside the 48,890 bytes of content, so the seeks below land
    // outside the block in hand.
    ASSERT_TRUE(file.open(dir / "in.txt", 64));
    ByteSource memory = ByteSource::fromMemory(content, 64);
    // The next line, or "(end)" at the end of the input.
    const auto next = [](ByteSource& source) {
        auto line = source.nextLine();
        EXPECT_TRUE(line.ok());
        return line.ok() && line.value() ? std::string(*line.value()) : std::string("(end)");
    };
    for (ByteSource* source : {&file, &memory}) {
        ASSERT_TRUE(source->canSeek());
        for (int i = 0; i < 3000; ++i) ASSERT_EQ(next(*source), "line " + std::to_string(i));
        const std::uint64_t at = content.find("line 17\n");
        ASSERT_TRUE(source->seek(at));
        EXPECT_EQ(source->offset(), at);
        EXPECT_EQ(next(*source), "line 17");
        ASSERT_TRUE(source->seek(content.size() - 10));
        EXPECT_EQ(next(*source), "line 4999");
        EXPECT_EQ(next(*source), "(end)");
    }
    // The write end is closed at once, so a read of the pipe would meet the end of input instead
    // of blocking.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[1]);
    ByteSource pipe;
    ASSERT_TRUE(pipe.open("/dev/fd/" + std::to_string(fds[0])));
    EXPECT_FALSE(pipe.canSeek());
    // Refused even for offset 0, where nothing has been read yet.
    EXPECT_FALSE(pipe.seek(0));
    ::close(fds[0]);
}

}  // namespace
