// SPDX-License-Identifier: Apache-2.0
// The dialect of a CSV sample, and its records as Caddow splits them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "describe/CsvSample.h"
#include "failure/Failure.h"
#include "support/TestSupport.h"

namespace {

using Terminator = CsvSample::Terminator;

// Copies each record out of the callback, so the tests can index them after the pass is over.
std::vector<CsvSample::Record> recordsOf(const CsvSample& sample) {
    std::vector<CsvSample::Record> records;
    sample.forEachRecord([&](const CsvSample::Record& record) { records.push_back(record); });
    return records;
}

// The largest number of values in a record, or 0 when there are no records.
std::size_t widest(const std::vector<CsvSample::Record>& records) {
    std::size_t columns = 0;
    for (const auto& record : records) columns = std::max(columns, record.size());
    return columns;
}

TEST(CsvSample, TheDialectIsTheOneTheRecordsAgreeOn) {
    // In the semicolon case, semicolons split all three records into 2 values, while commas would
    // give 1, 3 and 1, so the semicolon wins. Where the sample decides nothing, the results are
    // comma, double quote and line feed, as for one column or no line end.
    const struct {
        const char* label;
        std::string bytes;
        Terminator terminator;
        char delimiter;
        char quote;
        std::size_t columns;
    } cases[] = {
        {"comma, line feed", "a,b\n1,2\n", Terminator::LineFeed, ',', '"', 2},
        {"commas inside the values of a semicolon file", "a;b\n1,5;2,5\n3;4\n", Terminator::LineFeed, ';', '"', 2},
        {"tab, carriage return and line feed", "a\tb\tc\r\n1\t2\t3\r\n", Terminator::CarriageReturnLineFeed, '\t', '"',
         3},
        {"pipe, carriage return", "a|b\r1|2\r", Terminator::CarriageReturn, '|', '"', 2},
        {"a line feed inside quotes is no line end", "a,b\r\n\"x\ny\",2\r\n", Terminator::CarriageReturnLineFeed, ',',
         '"', 2},
        {"single quotes where no value has double ones", "a,b\n'x,y',2\n", Terminator::LineFeed, ',', '\'', 2},
        {"double quotes win", "a,b\n\"x,y\",'2'\n", Terminator::LineFeed, ',', '"', 2},
        {"one column", "name\nAnn\n", Terminator::LineFeed, ',', '"', 1},
        {"no line end at all", "a,b", Terminator::LineFeed, ',', '"', 2},
    };
    for (const auto& c : cases) {
        const CsvSample sample = CsvSample::fromBytes(c.bytes, "s.csv");
        EXPECT_EQ(sample.terminator(), c.terminator) << c.label;
        EXPECT_EQ(sample.columnDelimiter(), c.delimiter) << c.label;
        EXPECT_EQ(sample.textDelimiter(), c.quote) << c.label;
        EXPECT_EQ(widest(recordsOf(sample)), c.columns) << c.label;
    }
}

TEST(CsvSample, RecordsAreSplitAsCaddowSplitsThem) {
    const CsvSample sample =
        CsvSample::fromBytes("\xEF\xBB\xBFh1,h2,h3\n\"a,\"\"b\"\"\",x\"y,\n\"two\nlines\",,\"\"\n\n", "s.csv");
    const auto records = recordsOf(sample);
    // Ends the test on a wrong count, because the checks below index up to records[3].
    ASSERT_EQ(records.size(), 4u);
    const auto value = [&](std::size_t r, std::size_t c) { return records[r][c].value; };
    EXPECT_EQ(value(0, 0), "h1");  // the byte-order mark is no data
    EXPECT_EQ(value(1, 0), "a,\"b\"");
    EXPECT_TRUE(records[1][0].quoted);
    EXPECT_EQ(value(1, 1), "x\"y");  // a quote inside an unquoted value is data
    EXPECT_FALSE(records[1][1].quoted);
    // The comma at the end of the line opens a third, empty value.
    EXPECT_EQ(value(1, 2), "");
    EXPECT_EQ(value(2, 0), "two\nlines");
    EXPECT_EQ(records[3].size(), 1u);  // an empty line is an empty record
    EXPECT_EQ(widest(records), 3u);
}

TEST(CsvSample, AFileIsReadBlockByBlockWithALineEndAcrossTheBlocks) {
    // The carriage return of one CR LF is the last byte of the first block read.
    std::string bytes = "abcde\r\n";
    while (bytes.size() < CsvSample::kDialectBytes + 100) bytes += "12345678\r\n";
    // The first line has 7 bytes and the others 10, so carriage returns sit at offsets 5, 15, 25
    // and so on. This fits only while kDialectBytes ends in 6; with another size the first line
    // needs a new length, and this check stops the test until it has one.
    ASSERT_EQ(bytes[CsvSample::kDialectBytes - 1], '\r');
    testing_support::TempDir dir;
    testing_support::writeFile(dir / "big.csv", bytes);
    const CsvSample sample = CsvSample::open(dir / "big.csv");
    EXPECT_EQ(sample.terminator(), Terminator::CarriageReturnLineFeed);
    std::size_t records = 0;
    bool same = true;
    sample.forEachRecord([&](const CsvSample::Record& record) {
        // The first record, abcde, is exempt from the value check but must still have a single
        // column. A carriage return left in a value at the block border would break the
        // comparison.
        same = same && record.size() == 1 && (records == 0 || record[0].value == "12345678");
        ++records;
    });
    EXPECT_TRUE(same);
    // One record for the first 7 bytes and one for each 10 after them: 27 bytes would make 3.
    EXPECT_EQ(records, 1 + (bytes.size() - 7) / 10);
}

}  // namespace
