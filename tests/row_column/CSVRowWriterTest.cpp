// SPDX-License-Identifier: Apache-2.0
// writeRow of the Row/Column-to-CSV writer.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "failure/ComError.h"
#include "failure/Failure.h"
#include "io/ByteSink.h"
#include "row_column/CSVRowWriter.h"
#include "xml/XmlDocument.h"

namespace {

// Test name from a case description: letters and digits kept, the rest as "_".
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    // Each character that is not a letter or digit gives one underscore, so "quotes doubled,
    // commas kept" has two in a row after "doubled".
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return name;
}

// Writes every Row of `xml` and returns the output.
std::string csvOf(const std::string& xml) {
    XmlDocument document;
    document.setValidateOnParse(false);
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // string; a text that does not load is reported here and the function goes on.
    EXPECT_TRUE(document.loadMemory(xml, "in.xml")) << document.parseError().reason;
    std::string out;
    {
        // The sink writes into the string outside this block, so the string must outlive it. The
        // text is returned only after close has succeeded and the sink is gone.
        ByteSink sink = ByteSink::toMemory(out);
        CSVRowWriter writer(sink);
        for (const XmlNode& row : document.elementsByTagName("Row")) writer.writeRow(row);
        EXPECT_TRUE(sink.close());
    }
    return out;
}

// The XML put inside one Row element, and the CSV line it must give.
struct RowCase {
    const char* name;
    const char* rowContent;
    const char* line;  // without the CR LF
};

// Test listings show the case's name, not a dump of its bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// Every value is written in quotes with its own quotes doubled, so a value of two quotes becomes
// six: four for the content and two around it. A column that is absent leaves nothing between its
// commas, while one holding an empty CDATA section gives a pair of quotes. Position comes from the
// number in the name and not from the order of the elements: Column04 alone gives three commas and
// then its value.
const RowCase kRows[] = {
    {"empty row", "", ""},
    {"one column", "<Column01>a</Column01>", "\"a\""},
    {"gap gives an empty field", "<Column01>a</Column01><Column03>c</Column03>", "\"a\",,\"c\""},
    {"leading gaps", "<Column04>d</Column04>", ",,,\"d\""},
    {"out of order", "<Column03>c</Column03><Column01>a</Column01><Column02>b</Column02>", "\"a\",\"b\",\"c\""},
    {"later duplicate wins", "<Column02>old</Column02><Column01>a</Column01><Column02>new</Column02>", "\"a\",\"new\""},
    {"quotes doubled, commas kept", "<Column01>x\"y,z</Column01><Column02>\"\"</Column02>",
     "\"x\"\"y,z\",\"\"\"\"\"\""},
    {"blanks kept", "<Column01>  a </Column01><Column02> </Column02>", "\"  a \",\" \""},
    {"columns above 99", "<Column99>a</Column99><Column101>c</Column101>",
     ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\"a\",,\"c\""},
    {"column 0 is read but not written", "<Column00>z</Column00><Column02>b</Column02>", ",\"b\""},
    {"indentation, comments and processing instructions are skipped",
     "\n  <Column01>a</Column01>\n  <!-- note --><?pi x?>\n  <Column02>b</Column02>\n", "\"a\",\"b\""},
    {"entities and CDATA", "<Column01>a&amp;b&lt;</Column01><Column02><![CDATA[<c>]]></Column02>", "\"a&b<\",\"<c>\""},
    {"text and CDATA joined across comments and processing instructions",
     "<Column01>ab<!--c-->cd</Column01><Column02><!--c-->a<![CDATA[<b>]]>c<?pi x?>d</Column02>", "\"abcd\",\"a<b>cd\""},
    {"an empty CDATA section is an empty value", "<Column01><![CDATA[]]></Column01><Column02>b</Column02>",
     "\"\",\"b\""},
};

class WriteRow : public testing::TestWithParam<RowCase> {};

TEST_P(WriteRow, WritesOneLine) {
    const RowCase& c = GetParam();
    EXPECT_EQ(csvOf(std::string("<CSVFile><Row>") + c.rowContent + "</Row></CSVFile>"), std::string(c.line) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteRow, testing::ValuesIn(kRows), caseName<RowCase>);

TEST(WriteRowDocument, RowsAtAnyDepthInDocumentOrder) {
    // Rows are found inside other elements too, and an empty Row still gives a line of its own,
    // just CR LF. The last Row has only column 2, hence the comma before its value.
    EXPECT_EQ(csvOf("<Any><Row><Column01>1</Column01></Row><Group><Row><Column01>2</Column01></Row>"
                    "<Deeper><Row/></Deeper></Group><Row><Column02>4</Column02></Row></Any>"),
              "\"1\"\r\n\"2\"\r\n\r\n,\"4\"\r\n");
}

// Column 1 is good in each of these rows, so a writer that put out values as it read them would
// leave "a" behind. The whole row has to be read and checked before its first byte goes to the
// sink.
TEST(WriteRowDocument, NothingOfARowIsWrittenWhenOneOfItsColumnsFails) {
    struct Bad {
        const char* row;
        HRESULT code;
    };
    // The code tells the kinds of failure apart: kInvalidPointer where a column has no text
    // content at all, comments and processing instructions not counting, or where text stands
    // directly in the Row; kTypeMismatch where a column holds an element; kInvalidArgument where
    // the number is above 16384. 16385 is the first number refused, and 99999999999 does not fit
    // into 32 bits, so it must not wrap round to a usable column.
    const Bad kBad[] = {
        {"<Column01>a</Column01><Column02/>", status::kInvalidPointer},                  // column without content
        {"<Column01>a</Column01>text<Column02>b</Column02>", status::kInvalidPointer},   // text in the Row
        {"<Column01>a</Column01><Column02><x>b</x></Column02>", status::kTypeMismatch},  // no text value
        {"<Column01>a</Column01><Column02>b<x>c</x></Column02>", status::kTypeMismatch},
        {"<Column01>a</Column01><Column02><!-- b --><?pi c?></Column02>", status::kInvalidPointer},
        {"<Column01>a</Column01><Column16385>b</Column16385>", status::kInvalidArgument},
        {"<Column01>a</Column01><Column99999999999>b</Column99999999999>", status::kInvalidArgument},
        {"<Column01>a</Column01><Column1000001>b</Column1000001>", status::kInvalidArgument},
    };
    for (const Bad& bad : kBad) {
        XmlDocument document;
        document.setValidateOnParse(false);
        ASSERT_TRUE(document.loadMemory(
            std::string("<CSVFile><Row><Column01>ok</Column01></Row><Row>") + bad.row + "</Row></CSVFile>", "in.xml"));
        std::string out;
        {
            ByteSink sink = ByteSink::toMemory(out);
            CSVRowWriter writer(sink);
            auto rows = document.elementsByTagName("Row");
            // A good row goes first, so the final check also shows that a failure leaves the rows
            // before it in the output.
            writer.writeRow(rows[0]);
            try {
                writer.writeRow(rows[1]);
                ADD_FAILURE() << bad.row << " was written";
            } catch (const ComError& e) {
                EXPECT_EQ(e.code(), bad.code) << bad.row;
                EXPECT_FALSE(e.description().empty());
            }
        }  // the output is flushed by its destructor, as after a failed run
        EXPECT_EQ(out, "\"ok\"\r\n") << bad.row;
    }
}

TEST(WriteRowDocument, TheLargestColumnNumberIsWritten) {
    // Column 16384 has 16383 columns before it, each giving one comma. The next number up is
    // refused.
    EXPECT_EQ(csvOf("<CSVFile><Row><Column16384>z</Column16384></Row></CSVFile>"),
              std::string(16383, ',') + "\"z\"\r\n");
}

TEST(WriteRowDocument, AChildWhoseNameGivesNoColumnNumberFailsTheRow) {
    // The names fail for different reasons: a wrong or too short beginning, no digits, a sign, or
    // a letter after the digits. columnNumber alone would not catch them all: it skips six
    // characters unread, so it would take XXXXXX1 and Column1a both as column 1.
    for (const std::string name : {"Field_2", "XXXXXX1", "ColumnX", "Column-3", "Col", "Column", "Column1a"}) {
        XmlDocument document;
        document.setValidateOnParse(false);
        ASSERT_TRUE(document.loadMemory("<CSVFile><Row><Column01>ok</Column01></Row>\n<Row><Column01>a</Column01><" +
                                            name + ">b</" + name + "></Row></CSVFile>",
                                        "in.xml"));
        std::string out;
        {
            ByteSink sink = ByteSink::toMemory(out);
            CSVRowWriter writer(sink);
            auto rows = document.elementsByTagName("Row");
            writer.writeRow(rows[0]);
            try {
                writer.writeRow(rows[1]);
                ADD_FAILURE() << name << " was written";
            } catch (const Failure& failure) {
                // A wrong name is reported as a Failure that gives the element and its place in
                // the input, unlike the bad contents and numbers above, which raise a ComError
                // with a code.
                EXPECT_EQ(failure.errorText(), "Error - " + name +
                                                   " in a Row is not a column element (Column followed by the column "
                                                   "number)\nLocation - in.xml, line 2\n");
            }
        }
        EXPECT_EQ(out, "\"ok\"\r\n") << name;
    }
}

// The first six characters are skipped whatever they are, and reading stops at the first character
// that is not part of a number, so "Column12abc" gives 12. Zero stands for no number at all, and
// also for a real column 0.
TEST(ColumnNumber, ReadsFromTheSeventhCharacterLikeAtoi) {
    EXPECT_EQ(CSVRowWriter::columnNumber("Column07"), 7);
    EXPECT_EQ(CSVRowWriter::columnNumber("Column123"), 123);
    EXPECT_EQ(CSVRowWriter::columnNumber("Column12abc"), 12);
    EXPECT_EQ(CSVRowWriter::columnNumber("Column-4"), -4);
    EXPECT_EQ(CSVRowWriter::columnNumber("Column"), 0);
    // A name shorter than the six skipped characters gives 0 as well.
    EXPECT_EQ(CSVRowWriter::columnNumber("Row"), 0);
    EXPECT_EQ(CSVRowWriter::columnNumber("ColumnA1"), 0);
}

}  // namespace
