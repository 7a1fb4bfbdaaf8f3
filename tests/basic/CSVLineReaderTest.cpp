// Line splitting of the CSV input reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic/CSVLineReader.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// Writes the content to a temporary file and collects what the reader returns until a result other
// than Line stops the loop. Each view is copied into a string before the next call, so the list
// does not depend on how long a view stays valid. The last result must be End, which tells a
// normal end of input from any other way of stopping.
std::vector<std::string> linesOf(const std::string& content) {
    TempDir dir;
    writeFile(dir / "in.csv", content);
    CSVLineReader reader;
    EXPECT_TRUE(reader.open(dir / "in.csv"));
    std::vector<std::string> lines;
    std::string_view line;
    CSVLineReader::Result r;
    while ((r = reader.next(line)) == CSVLineReader::Result::Line) lines.emplace_back(line);
    EXPECT_EQ(r, CSVLineReader::Result::End);
    return lines;
}

TEST(CSVLineReader, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
    using V = std::vector<std::string>;
    EXPECT_EQ(linesOf(""), V{});
    EXPECT_EQ(linesOf("a\n"), V{"a"});
    EXPECT_EQ(linesOf("a\nb"), (V{"a", "b"}));
    EXPECT_EQ(linesOf("a\r\nb\r\n"), (V{"a", "b"}));
    EXPECT_EQ(linesOf("\n\n"), (V{"", ""}));
    // Just one carriage return before the line feed is dropped, so "a\r\r\n" keeps its first one,
    // and a lone carriage return inside a line ends nothing.
    EXPECT_EQ(linesOf("a\r\r\nb\rc\n"), (V{"a\r", "b\rc"}));
    // Without a line feed after it, a carriage return at the end of the input is data.
    EXPECT_EQ(linesOf("last\r"), V{"last\r"});
}

TEST(CSVLineReader, ReadsLinesLongerThanItsBufferWhole) {
    // More than twice the initial buffer, so the line cannot fit in it wherever the line starts.
    std::string longLine(CSVLineReader::kInitialBufferSize * 2 + 17, 'x');
    longLine[5] = ',';
    auto lines = linesOf("short\n" + longLine + "\r\n" + longLine + "\nend");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "short");
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], longLine);
    EXPECT_EQ(lines[3], "end");
}

TEST(CSVLineReader, CarriageReturnAndLineFeedSplitAcrossBufferRefills) {
    // The CR LF pair straddles the first buffer boundary.
    std::string first(CSVLineReader::kInitialBufferSize - 1, 'a');
    auto lines = linesOf(first + "\r\nb\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], "b");
}

TEST(CSVLineReader, MissingFilesAndDirectoriesDoNotOpen) {
    TempDir dir;
    CSVLineReader reader;
    EXPECT_FALSE(reader.open(dir / "missing.csv"));
    // The failed open must not have created the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.csv"));
    EXPECT_FALSE(reader.open(dir.path().string()));
}

}  // namespace
