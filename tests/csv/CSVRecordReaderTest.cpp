// SPDX-License-Identifier: Apache-2.0
// Splitting CSV records into cells: the scanner states, quoting, empty columns and
// the column descriptions.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csv/CSVRecordReader.h"
#include "csv/CSVSettings.h"
#include "descriptions/DescriptionTree.h"
#include "failure/ComError.h"
#include "failure/Failure.h"
#include "io/ByteSource.h"
#include "support/CompiledDescription.h"
#include "support/DescriptionXml.h"
#include "support/Outcome.h"
#include "support/TestSupport.h"
#include "xml/XmlDocument.h"

namespace {

using testing_support::CompiledDescription;
using testing_support::Outcome;
using testing_support::outcomeOf;

// Builds a whole file description around the given columns. The delimiters are passed as setting
// texts, either the character itself or its hexadecimal code, so the default "22" is the double
// quote.
std::string descriptionText(const std::string& columns, const std::string& column = ",", const std::string& text = "22",
                            const std::string& terminator = "U") {
    using namespace description_xml;
    return document("CSVFileDescription",
                    setting("RecordTerminator", terminator) + setting("ColumnDelimiter", column) +
                        setting("TextDelimiter", text) + grammar("Root", "", row("Row", columns)),
                    descriptionSchema());
}

// Keeps the order and any repeats of the numbers: {1, 3} describes columns 1 and 3 as C1 and C3
// and leaves column 2 undescribed.
std::string columnsFor(std::vector<int> numbers) {
    std::string out;
    for (int n : numbers) out += description_xml::column(n, "C" + std::to_string(n));
    return out;
}

using Cells = std::vector<std::pair<int, std::string>>;

// Compiles a description and splits records with it.
class Splitter {
public:
    explicit Splitter(const std::string& description)
        : description_(description), reader_(std::make_unique<CSVRecordReader>(description_.tree())) {}
    // Splits the first record of `input`; the cells, and the status in `status`.
    Cells split(const std::string& input, std::int32_t& status, std::string& err) {
        // The reader lives on between calls, so the cells of the previous record have to go first.
        reader_->clearCells();
        // Small blocks: records cross block boundaries.
        reader_->useInput(ByteSource::fromMemory(input, 7), "in.csv");
        // A result of -1 passes as well. ASSERT cannot be used in a function that returns a value,
        // so parsing goes ahead whatever the result.
        EXPECT_GE(reader_->readRecordVariableLength(), -1);
        // A failure is turned into status 1 and its text here, so the tests can compare it instead
        // of being ended by it.
        const Outcome outcome = outcomeOf([&] { reader_->parseRecord(description_.first("RowDescription")); });
        status = outcome.thrown ? 1 : 0;
        err = outcome.errorText;
        Cells cells;
        // lastCell is an index, hence the inclusive bound, and it is negative when there are no
        // cells. Cells filled before a failure are returned too.
        for (std::int32_t i = 0; i <= reader_->lastCell(); ++i)
            cells.emplace_back(reader_->cell(i)->getFieldNumber(), std::string(reader_->cell(i)->text()));
        return cells;
    }
    CSVRecordReader& reader() { return *reader_; }

private:
    // Declared before the reader, which is built from its tree: members are constructed in this
    // order and destroyed in reverse, so the tree outlives the reader.
    CompiledDescription description_;
    std::unique_ptr<CSVRecordReader> reader_;
};

TEST(CSVRecordReader, SplitsRecordsIntoCellsByColumn) {
    struct Case {
        std::string record;
        Cells cells;
    };
    // Empty columns get no cell but still count, so a,"b,c",,d gives columns 1, 2 and 4. In
    // """x""" the first quote opens the text, each following pair stands for one quote and the
    // last one closes it, leaving "x" with its quotes.
    const std::vector<Case> cases = {
        {"a,\"b,c\",,d", {{1, "a"}, {2, "b,c"}, {4, "d"}}},
        {"x\"y", {{1, "x\"y"}}},                    // text delimiter inside unquoted text
        {"a,\"b\"\"c\"", {{1, "a"}, {2, "b\"c"}}},  // doubled text delimiter
        {"\"\"\"x\"\"\",y", {{1, "\"x\""}, {2, "y"}}},
        {"\"\",b", {{2, "b"}}},  // empty quoted text: no cell
        {"\",\",\"a\"\"\"", {{1, ","}, {2, "a\""}}},
        {",,,", {}},
        {"", {}},
        {" a , b ", {{1, " a "}, {2, " b "}}},
        {"a,b,c,d,e", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}}},
    };
    // One splitter serves all the records, so a cell left over from an earlier record would show
    // up as a mismatch.
    Splitter splitter(descriptionText(columnsFor({1, 2, 3, 4, 5})));
    for (const Case& c : cases) {
        // Starts at a value split never sets, which is 0 or 1.
        std::int32_t status = -1;
        std::string err;
        EXPECT_EQ(splitter.split(c.record + "\n", status, err), c.cells) << c.record;
        EXPECT_EQ(status, 0) << c.record;
        EXPECT_EQ(err, "") << c.record;
    }
}

// After a closing text delimiter only a column delimiter or the end of the record may follow. Even
// the blank in "b" ,c breaks the record, and in "a""b"c the doubled quote is fine but the c is
// not.
TEST(CSVRecordReader, BadQuotingIsAParseErrorShowingTheRecord) {
    Splitter splitter(descriptionText(columnsFor({1, 2, 3})));
    // Quoted text still open at the end of the input is bad quoting too.
    for (std::string record : {"\"b\"x", "a,\"b\" ,c", "\"a\"\"b\"c", "a,\"bc"}) {
        std::int32_t status = 0;
        std::string err;
        splitter.split(record + "\n", status, err);
        EXPECT_EQ(status, 1) << record;
        EXPECT_EQ(err, "Error in parsing CSV input record : \n" + record + "\n");
    }
}

TEST(CSVRecordReader, ColumnsWithoutDescriptionAreReportedByNumber) {
    struct Case {
        std::vector<int> numbers;
        std::string record;
        std::string err;
        Cells cells;
    };
    // Cells before the undescribed column are kept: with columns 1 and 2 described, a,b,c still
    // yields a and b. An undescribed column is reported only when it has text, so a,,c passes with
    // columns 1 and 3.
    const std::vector<Case> cases = {
        {{1, 2}, "a,b,c", "3 Field not in Record Grammar for RowDescription\n", {{1, "a"}, {2, "b"}}},
        {{1, 3}, "a,b", "2 Field not in Record Grammar for RowDescription\n", {{1, "a"}}},
        {{1, 3}, "a,,c", "", {{1, "a"}, {3, "c"}}},
        {{2, 2, 3}, ",x,y", "", {{2, "x"}, {3, "y"}}},  // the second description of column 2 has no effect
    };
    for (const Case& c : cases) {
        // The description differs from case to case, so each needs its own splitter.
        Splitter splitter(descriptionText(columnsFor(c.numbers)));
        std::int32_t status = -1;
        std::string err;
        EXPECT_EQ(splitter.split(c.record + "\n", status, err), c.cells) << c.record;
        // An empty expected text stands for a record that splits without failure.
        EXPECT_EQ(status, c.err.empty() ? 0 : 1) << c.record;
        EXPECT_EQ(err, c.err) << c.record;
    }
}

TEST(CSVRecordReader, ValueOfMoreThan1024BytesOverflowsItsCell) {
    Splitter splitter(descriptionText(columnsFor({1, 2})));
    std::int32_t status = -1;
    std::string err;
    // Exactly 1024 bytes still fit, here in an unquoted value.
    Cells cells = splitter.split("a," + std::string(1024, 'v') + "\n", status, err);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1].second.size(), 1024u);
    // The same limit in a quoted value: the two quotes are not stored, so it is the 1025th v that
    // no longer fits.
    splitter.split("\"" + std::string(1025, 'v') + "\"\n", status, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "Error - Buffer overflow in DataCell::putByte\n");
}

TEST(CSVRecordReader, DelimitersFromHexadecimalCodes) {
    // The codes stand for tab, apostrophe and vertical bar. The record therefore ends at the bar,
    // the tab inside the apostrophes is data, and so is the comma in column 3.
    Splitter splitter(descriptionText(columnsFor({1, 2, 3}), "09", "27", "0x7C"));
    EXPECT_EQ(splitter.reader().columnDelimiter(), '\t');
    EXPECT_EQ(splitter.reader().textDelimiter(), '\'');
    std::int32_t status = -1;
    std::string err;
    EXPECT_EQ(splitter.split("a\t'b\tc'\t,|next", status, err), (Cells{{1, "a"}, {2, "b\tc"}, {3, ","}}));
}

TEST(CSVRecordReader, DelimiterOutsideAsciiIsOneCharacterOfTheCodePage) {
    // The description holds the section sign in UTF-8; records hold its one code-page byte.
    Splitter splitter(descriptionText(columnsFor({1, 2}), "\xC2\xA7"));
    EXPECT_EQ(splitter.reader().columnDelimiter(), '\xA7');
    std::int32_t status = -1;
    std::string err;
    // Between the quotes both the delimiter byte and the comma are data. When editing these
    // literals, note that \xA7 absorbs any hexadecimal digits after it, so a letter from a to f
    // must not follow directly.
    EXPECT_EQ(splitter.split("a\xA7\"b\xA7,c\"\n", status, err), (Cells{{1, "a"}, {2, "b\xA7,c"}}));
    EXPECT_EQ(status, 0) << err;
}

TEST(CSVRecordReader, FieldByNumberTakesTheFirstCellOfTheColumn) {
    Splitter splitter(descriptionText(columnsFor({1, 2, 3})));
    std::int32_t status = -1;
    std::string err;
    splitter.split("a,,c\n", status, err);
    std::string field;
    const Outcome present = outcomeOf([&] { field = std::string(splitter.reader().getFieldByNumber(3)); });
    EXPECT_FALSE(present.thrown) << present.errorText;
    EXPECT_EQ(field, "c");
    // Column 2 is described but empty in this record, so it has no cell; asking for it fails
    // instead of giving an empty text.
    const Outcome absent = outcomeOf([&] { (void)splitter.reader().getFieldByNumber(2); });
    EXPECT_TRUE(absent.thrown);
    EXPECT_EQ(absent.errorText, "Error - Requested field number not present in record: 2\n");
}

TEST(CSVSettings, CharacterTextsAreOneCharacterOrAHexadecimalCode) {
    // "\xC2\xA7" is the section sign: one character of the code page, two bytes of UTF-8.
    for (const char* usable : {",", "U", "W", "09", "2C", "0x1e", "0X7C", "7", "\xC2\xA7"})
        EXPECT_TRUE(CSVSettings::isUsableCharacterText(usable)) << usable;
    // A code must be hexadecimal from end to end: "2C " fails on its trailing blank and "0x" has
    // no digits after the prefix.
    for (const char* unusable : {"", "xy", "0x", ",,", "2C ", "tab", "0xZZ"})
        EXPECT_FALSE(CSVSettings::isUsableCharacterText(unusable)) << unusable;
}

TEST(CSVSettings, MissingSettingIsAComError) {
    // TextDelimiter is the setting left out here; descriptionText writes all three.
    const CompiledDescription description("<D><RecordTerminator value=\"U\"/><ColumnDelimiter value=\",\"/></D>");
    EXPECT_THROW((void)CSVSettings::read(description.tree()), ComError);
}

// The column as it stands in the record, where a run on several threads cuts the input:
// quotes and doubled text delimiters kept, none for a missing column or broken quoting.
TEST(CSVRecordReader, RawColumnIsTheColumnAsItStands) {
    Splitter splitter(descriptionText(columnsFor({1, 2, 3})));
    struct Case {
        std::string record;
        int column;
        std::optional<std::string> raw;
    };
    // An empty column and a missing one differ: column 2 of a,,c is present with empty text, while
    // column 3 of a,b gives no value. A line feed inside quotes does not end the record.
    const std::vector<Case> cases = {
        {"a,b,c", 2, "b"},
        {"a,\"b,c\",d", 2, "\"b,c\""},
        {"a,\"say \"\"hi\"\"\",d", 2, "\"say \"\"hi\"\"\""},
        {"a,,c", 2, ""},
        {"a,b,c", 3, "c"},
        {"a,b", 3, std::nullopt},
        {"a,\"b", 2, std::nullopt},
        {"\"a\"x,b", 2, std::nullopt},
        {"a,\"line\nend\",c", 2, "\"line\nend\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        CSVRecordReader& reader = splitter.reader();
        // Blocks of 3 bytes make even these short records span several blocks, so the column has
        // to come back whole across their borders.
        reader.useInput(ByteSource::fromMemory(c.record + "\n", 3), "in.csv");
        ASSERT_GE(reader.readRecord(), 0);
        const std::optional<std::string_view> raw = reader.rawColumn(c.column);
        // Presence is compared first and ends the test on a mismatch, so c.raw is dereferenced
        // below only when it holds a value.
        ASSERT_EQ(raw.has_value(), c.raw.has_value());
        if (raw) {
            EXPECT_EQ(std::string(*raw), *c.raw);
        }
    }
}

}  // namespace
