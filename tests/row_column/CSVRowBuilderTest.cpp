// SPDX-License-Identifier: Apache-2.0
// scan and appendRow of the CSV-to-Row/Column builder.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "failure/ComError.h"
#include "failure/Failure.h"
#include "io/ByteSource.h"
#include "row_column/CSVRowBuilder.h"
#include "xml/OutputDocument.h"

namespace {

// Test name from a case description: letters and digits kept, the rest as "_".
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    // GoogleTest accepts only letters, digits and underscores in a parameterised test's name and
    // wants each name unique in its suite, so two descriptions that differ only in punctuation
    // would clash. "quoted comma" becomes quoted_comma.
    std::string name;
    // The cast below matters where char is signed: std::isalnum is undefined for a negative value
    // other than EOF.
    for (const char* p = info.param.name; *p; ++p)
        name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return name;
}

// Every column that has text, by number.
using Columns = std::map<std::size_t, std::string>;

// Copies the texts out, so the result stays valid when the builder goes on to another row. Columns
// without text are left out of the map, which is how the expected tables show an empty field.
Columns columnsOf(const CSVRowBuilder& builder) {
    Columns columns;
    // Reads two columns beyond the last, so that text left there by a longer earlier row would
    // turn up in the map and fail the comparison.
    for (std::size_t n = 1; n <= builder.lastColumn() + 2; ++n)
        if (auto text = builder.columnText(n)) columns[n] = std::string(*text);
    return columns;
}

// Block sizes that put the chunk boundaries everywhere, and the size files are read in.
const std::size_t kBlockSizes[] = {1, 2, 3, 16, ByteSource::kBlockSize};

// The rows the builder takes from `input`, read in blocks of `blockSize` bytes.
std::vector<Columns> rowsOf(const std::string& input, std::size_t blockSize = ByteSource::kBlockSize) {
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    ByteSource source = ByteSource::fromMemory(input, blockSize);
    std::vector<Columns> rows;
    // An empty chunk means the end of the input. scan takes its chunk by reference and removes
    // what it has read, so the inner loop runs until the chunk is used up. A row may begin in one
    // chunk and end in a later one; the builder keeps the unfinished row in between.
    for (std::string_view chunk = source.nextChunk(); !chunk.empty(); chunk = source.nextChunk())
        while (!chunk.empty())
            if (builder.scan(chunk) == CSVRowBuilder::Scan::RowEnded) {
                rows.push_back(columnsOf(builder));
                builder.appendRow();
            }
    // A last line without a line end is reported here and not by scan: "last" gives its row at
    // this point, while "a\n" has nothing left over. This row is only read, not appended to the
    // document.
    if (builder.finishInput()) rows.push_back(columnsOf(builder));
    return rows;
}

// One line of CSV, written without its line end, and the column table it must give.
struct SplitCase {
    const char* name;
    std::string line;
    Columns columns;
    // The highest column that has text, not the number of fields: "a,b,,," has five fields but
    // gives 2, and ",,," gives 0.
    std::size_t lastColumn;
};

// Test listings show the case's name, not a dump of its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// The cases pin down one quoting rule: a quote opens a quoted value only as the first character of
// a field. Inside it, two quotes stand for one, and a single quote closes it; what follows up to
// the comma is appended as plain data. So "ab"c"d gives ab, then c"d, together abc"d.
const SplitCase kCases[] = {
    {"plain", "a,b,c", {{1, "a"}, {2, "b"}, {3, "c"}}, 3},
    {"empty line", "", {}, 0},
    {"only commas", ",,,", {}, 0},
    {"quoted comma", "\"b,c\",d", {{1, "b,c"}, {2, "d"}}, 2},
    {"empty middle field", "a,,c", {{1, "a"}, {3, "c"}}, 3},
    {"trailing commas", "a,b,,,", {{1, "a"}, {2, "b"}}, 2},
    {"leading empty fields", ",,x", {{3, "x"}}, 3},
    {"two quotes alone have no text", "a,\"\",c", {{1, "a"}, {3, "c"}}, 3},
    {"four quotes give one quote", "\"\"\"\"", {{1, "\""}}, 1},
    {"doubled quote inside quotes", "\"a\"\"b\",x", {{1, "a\"b"}, {2, "x"}}, 2},
    {"doubled quote at the start of a quoted field", "\"\"\"a\"", {{1, "\"a"}}, 1},
    {"quotes in the middle of an unquoted field are kept", "ab\"c,d\"e", {{1, "ab\"c"}, {2, "d\"e"}}, 2},
    {"a bare quote in a measure", "A,12\" pipe,37.8\"N", {{1, "A"}, {2, "12\" pipe"}, {3, "37.8\"N"}}, 3},
    {"text after the closing quote is appended", "\"ab\"c\"d,e", {{1, "abc\"d"}, {2, "e"}}, 2},
    {"a quote after a blank is data", "  a  , \" b \" ,\t", {{1, "  a  "}, {2, " \" b \" "}, {3, "\t"}}, 3},
    {"blank-only field has text", "a, ,c", {{1, "a"}, {2, " "}, {3, "c"}}, 3},
};

class SplitLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, FillsTheColumnTable) {
    const SplitCase& c = GetParam();
    // Each line end must give the same single row. If CR LF were taken as two ends, a second,
    // empty row would appear and the size check would fail.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const auto rows = rowsOf(c.line + end);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.columns);
        // The map is ordered by column number, so its last key is the highest column with text; an
        // empty map counts as 0.
        EXPECT_EQ(rows[0].empty() ? 0 : rows[0].rbegin()->first, c.lastColumn);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitLine, testing::ValuesIn(kCases), caseName<SplitCase>);

TEST(ScanRows, QuotedValuesSpanLinesAndEveryLineEndEndsARowOutsideQuotes) {
    using Rows = std::vector<Columns>;
    // An empty table stands for an empty line, which is a row too: "a\r\n\r\nb" gives a, an empty
    // row and b.
    const std::pair<std::string, Rows> cases[] = {
        {"\"Once upon\na time\",5,6\n7,8\n",
         Rows{{{1, "Once upon\na time"}, {2, "5"}, {3, "6"}}, {{1, "7"}, {2, "8"}}}},
        // The line end inside quotes stays as it is in the file.
        {"\"a\r\nb\",c\r\nd\r\n", Rows{{{1, "a\r\nb"}, {2, "c"}}, {{1, "d"}}}},
        {"\"a\rb\"\r", Rows{{{1, "a\rb"}}}},
        {"a,b\rc,d\r", Rows{{{1, "a"}, {2, "b"}}, {{1, "c"}, {2, "d"}}}},
        {"a\r\n\r\nb", Rows{{{1, "a"}}, {}, {{1, "b"}}}},
        {"a\rb\nc\r\n", Rows{{{1, "a"}}, {{1, "b"}}, {{1, "c"}}}},
        {"\n\n", Rows{{}, {}}},
        {"", Rows{}},
        {"last", Rows{{{1, "last"}}}},
        {"\"closed at the end\"", Rows{{{1, "closed at the end"}}}},
    };
    // With blocks of one byte, the CR and LF of one line end, and the two quotes of a doubled
    // quote, arrive in different chunks. The rows must not depend on where the input is cut.
    for (std::size_t blockSize : kBlockSizes)
        for (const auto& [input, expected] : cases) EXPECT_EQ(rowsOf(input, blockSize), expected) << input;
}

TEST(ScanRows, InputThatEndsInsideQuotesFails) {
    // In the last input the first of the three quotes opens the value and the other two stand for
    // one quote, so the line end after them is still data and the value is never closed.
    for (const std::string input : {"a,\"b\nc", "\"", "x\n\"\"\"\n"}) {
        try {
            // Blocks of two bytes cut the last input between the two quotes of its doubled pair.
            static_cast<void>(rowsOf(input, 2));
            ADD_FAILURE() << "no failure for " << input;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.errorText(), "Error - The input ends inside a quoted value\n");
        }
    }
}

TEST(ScanRows, RowOffsetsCountTheBytesBeforeTheRow) {
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    // Stands for three bytes read before this chunk, so the first row starts at 3 and not at 0.
    builder.setInputOffset(3);
    std::string_view chunk = "a\r\n\"b\nc\"\rd";
    std::vector<std::uint64_t> offsets;
    while (!chunk.empty())
        if (builder.scan(chunk) == CSVRowBuilder::Scan::RowEnded) {
            // Read after scan and before appendRow, the offset is that of the row just ended, not
            // of the next one.
            offsets.push_back(builder.rowOffset());
            builder.appendRow();
        }
    ASSERT_TRUE(builder.finishInput());
    offsets.push_back(builder.rowOffset());
    // The first row takes 3 bytes with its CR LF, so the second starts at 6. That one takes 6
    // bytes, counting both quotes, the LF inside them and the CR, so the third starts at 12.
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{3, 6, 12}));
}

TEST(SplitLineColumns, MoreThan99FieldsAreAllKept) {
    std::string line;
    for (int i = 1; i <= 250; ++i) {
        if (i > 1) line += ',';
        line += 'f';
        line += std::to_string(i);
    }
    // The line has no line end, so its row comes from finishInput.
    const auto rows = rowsOf(line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 250u);
    EXPECT_EQ(rows[0].at(99), "f99");
    EXPECT_EQ(rows[0].at(100), "f100");
    EXPECT_EQ(rows[0].at(250), "f250");
}

TEST(SplitLineColumns, NothingCarriesOverToTheNextLine) {
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    std::string_view chunk = "a,b,c,d\n,x\np,q,r\ns\n";
    ASSERT_EQ(builder.scan(chunk), CSVRowBuilder::Scan::RowEnded);
    builder.appendRow();
    ASSERT_EQ(builder.scan(chunk), CSVRowBuilder::Scan::RowEnded);
    // Column 1 is empty but still counts as a place, so x is in column 2. A column without text is
    // reported as no value, not as an empty string.
    EXPECT_EQ(builder.lastColumn(), 2u);
    EXPECT_FALSE(builder.columnText(1).has_value());
    EXPECT_EQ(builder.columnText(2), "x");
    EXPECT_FALSE(builder.columnText(3).has_value());
    // A row scanned but never appended does not leak into the next one either.
    ASSERT_EQ(builder.scan(chunk), CSVRowBuilder::Scan::RowEnded);
    // Scans the line "s" straight after "p,q,r", with no appendRow between them.
    ASSERT_EQ(builder.scan(chunk), CSVRowBuilder::Scan::RowEnded);
    EXPECT_EQ(builder.lastColumn(), 1u);
    EXPECT_FALSE(builder.columnText(2).has_value());
}

TEST(ColumnName, HasAtLeastTwoDigits) {
    // Room for "Column" and the 20 digits a 64-bit number can have at most.
    char buffer[32];
    EXPECT_EQ(CSVRowBuilder::columnName(1, buffer), "Column01");
    EXPECT_EQ(CSVRowBuilder::columnName(9, buffer), "Column09");
    EXPECT_EQ(CSVRowBuilder::columnName(10, buffer), "Column10");
    EXPECT_EQ(CSVRowBuilder::columnName(99, buffer), "Column99");
    EXPECT_EQ(CSVRowBuilder::columnName(100, buffer), "Column100");
    EXPECT_EQ(CSVRowBuilder::columnName(123456, buffer), "Column123456");
}

// Cuts the text from the CSVFile start tag to the last ">", so that whatever surrounds the root
// element does not matter to the comparison. The document must contain a CSVFile element; without
// one, substr throws std::out_of_range.
std::string bodyOf(const OutputDocument& document) {
    std::string text = document.serialize();
    auto start = text.find("<CSVFile");
    return text.substr(start, text.rfind('>') - start + 1);
}

TEST(AppendRow, WritesColumnsWithTextInOrderAndEmptyRowsForEmptyLines) {
    OutputDocument document;
    OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "CSVFile");
    CSVRowBuilder builder(document, root);
    // Eight commas put n9 in column 9, on the border between padded and two-digit names. The last
    // line has two quoted fields without text, so it must come out like the empty line, as an
    // empty Row.
    std::string_view chunk = "a,,\"c<&>\"\n\n,,,,,,,,n9,n10\n\"\",\"\"\n";
    while (!chunk.empty())
        if (builder.scan(chunk) == CSVRowBuilder::Scan::RowEnded) builder.appendRow();
    EXPECT_EQ(bodyOf(document),
              "<CSVFile><Row><Column01>a</Column01><Column03>c&lt;&amp;&gt;</Column03></Row><Row/>"
              "<Row><Column09>n9</Column09><Column10>n10</Column10></Row><Row/></CSVFile>");
}

TEST(AppendRow, TextXmlCannotCarryIsAComError) {
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    // XML 1.0 does not allow the character U+0001, not even as a character reference. The line
    // still scans normally; the error comes only when the row is put into the document.
    std::string_view chunk("a,b\x01\n", 5);
    ASSERT_EQ(builder.scan(chunk), CSVRowBuilder::Scan::RowEnded);
    EXPECT_THROW(builder.appendRow(), ComError);
}

}  // namespace
