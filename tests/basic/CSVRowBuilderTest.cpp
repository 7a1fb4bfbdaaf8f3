// splitLine and appendRow of the CSV-to-Row/Column builder.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "basic/CSVRowBuilder.h"
#include "common/ComError.h"
#include "common/OutputDocument.h"

namespace {

// Test name from a case description: letters and digits kept, the rest as "_".
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    // The cast matters because isalnum is undefined for a negative char. "empty line" becomes
    // "empty_line"; two names that differ only in punctuation would collide, and GoogleTest
    // requires unique names within a suite.
    for (const char* p = info.param.name; *p; ++p)
        name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return name;
}

struct SplitCase {
    const char* name;
    std::string line;
    std::map<std::size_t, std::string> columns;  // every column that has text
    // The highest column with text, not the number of fields: "a,b,,," has five fields but a last
    // column of 2. It is 0 when no column has text.
    std::size_t lastColumn;
};

// Test listings show the case's name, not a dump of its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Quotes switch quoting on and off anywhere in a field and are dropped, so ab"c,d"e is the single
// value abc,de. Inside quotes a doubled quote yields one: of four quotes the first opens, the
// middle two give one quote and the last closes. Blanks on either side of a quote are kept.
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
    {"quotes in the middle of an unquoted field", "ab\"c,d\"e", {{1, "abc,de"}}, 1},
    {"open quote runs to the end of the line", "a,\"b,c,d", {{1, "a"}, {2, "b,c,d"}}, 2},
    {"blanks are kept", "  a  , \" b \" ,\t", {{1, "  a  "}, {2, "  b  "}, {3, "\t"}}, 3},
    {"blank-only field has text", "a, ,c", {{1, "a"}, {2, " "}, {3, "c"}}, 3},
    {"carriage return inside is ordinary", "a\rb,c\r", {{1, "a\rb"}, {2, "c\r"}}, 2},
};

class SplitLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, FillsTheColumnTable) {
    const SplitCase& c = GetParam();
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    builder.splitLine(c.line);
    EXPECT_EQ(builder.lastColumn(), c.lastColumn);
    // Running two columns past the last one catches text where there should be none; for the empty
    // line this checks columns 1 and 2.
    for (std::size_t n = 1; n <= c.lastColumn + 2; ++n) {
        auto expected = c.columns.find(n);
        auto actual = builder.columnText(n);
        if (expected == c.columns.end()) {
            // The message is built only when the expectation fails, which is when actual holds a
            // value, so dereferencing it there is valid.
            EXPECT_FALSE(actual.has_value()) << "column " << n << " holds '" << *actual << "'";
        } else {
            // ASSERT leaves the test here, because the next check dereferences actual.
            ASSERT_TRUE(actual.has_value()) << "column " << n;
            EXPECT_EQ(*actual, expected->second) << "column " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitLine, testing::ValuesIn(kCases), caseName<SplitCase>);

TEST(SplitLineColumns, MoreThan99FieldsAreAllKept) {
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    std::string line;
    // The comma goes before every field but the first, so the line has 250 fields and no trailing
    // empty one. Each value carries its own number, which shows a shifted column at once.
    for (int i = 1; i <= 250; ++i) {
        if (i > 1) line += ',';
        line += 'f';
        line += std::to_string(i);
    }
    builder.splitLine(line);
    EXPECT_EQ(builder.lastColumn(), 250u);
    EXPECT_EQ(builder.columnText(99), "f99");
    EXPECT_EQ(builder.columnText(100), "f100");
    EXPECT_EQ(builder.columnText(250), "f250");
}

TEST(SplitLineColumns, NothingCarriesOverToTheNextLine) {
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    builder.splitLine("a,b,c,d");
    builder.appendRow();
    // The previous row filled columns 1 to 4. This line has text in column 2 only, so an uncleared
    // table would still show "a" in column 1 and "c" in column 3.
    builder.splitLine(",x");
    EXPECT_EQ(builder.lastColumn(), 2u);
    EXPECT_FALSE(builder.columnText(1).has_value());
    EXPECT_EQ(builder.columnText(2), "x");
    EXPECT_FALSE(builder.columnText(3).has_value());
    // A line split but never appended does not leak into the next one either.
    builder.splitLine("p,q,r");
    builder.splitLine("s");
    EXPECT_EQ(builder.lastColumn(), 1u);
    EXPECT_FALSE(builder.columnText(2).has_value());
}

// Numbers below 10 get a leading zero and longer ones are written in full, which the steps from 9
// to 10 and from 99 to 100 pin down.
TEST(ColumnName, HasAtLeastTwoDigits) {
    char buffer[32];
    EXPECT_EQ(CSVRowBuilder::columnName(1, buffer), "Column01");
    EXPECT_EQ(CSVRowBuilder::columnName(9, buffer), "Column09");
    EXPECT_EQ(CSVRowBuilder::columnName(10, buffer), "Column10");
    EXPECT_EQ(CSVRowBuilder::columnName(99, buffer), "Column99");
    EXPECT_EQ(CSVRowBuilder::columnName(100, buffer), "Column100");
    EXPECT_EQ(CSVRowBuilder::columnName(123456, buffer), "Column123456");
}

// Cuts the serialized text from the root tag to the last ">", so neither a prolog nor a trailing
// line end affects the comparison. If there is no CSVFile element, substr throws
// std::out_of_range.
std::string bodyOf(const OutputDocument& document) {
    std::string text = document.serialize();
    auto start = text.find("<CSVFile");
    return text.substr(start, text.rfind('>') - start + 1);
}

TEST(AppendRow, WritesColumnsWithTextInOrderAndEmptyRowsForEmptyLines) {
    OutputDocument document;
    OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "CSVFile");
    CSVRowBuilder builder(document, root);
    // The second and fourth lines have no text and must still give a row each. In the third, eight
    // commas put n9 in column 9 and n10 in column 10, across the change from padded to unpadded
    // numbers.
    for (const char* line : {"a,,\"c<&>\"", "", ",,,,,,,,n9,n10", "\"\",\"\""}) {
        builder.splitLine(line);
        builder.appendRow();
    }
    EXPECT_EQ(bodyOf(document),
              "<CSVFile><Row><Column01>a</Column01><Column03>c&lt;&amp;&gt;</Column03></Row><Row/>"
              "<Row><Column09>n9</Column09><Column10>n10</Column10></Row><Row/></CSVFile>");
}

TEST(AppendRow, TextXmlCannotCarryIsAComError) {
    OutputDocument document;
    CSVRowBuilder builder(document, document.appendElement(OutputDocument::kDocumentNode, "CSVFile"));
    // The explicit length takes in a, comma, b and the byte 0x01, a character XML 1.0 does not
    // allow. Splitting accepts it; the error is expected only from appendRow, so the split stays
    // outside EXPECT_THROW.
    builder.splitLine(std::string("a,b\x01", 4));
    EXPECT_THROW(builder.appendRow(), ComError);
}

}  // namespace
