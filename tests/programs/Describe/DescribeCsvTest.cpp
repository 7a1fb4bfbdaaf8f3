// SPDX-License-Identifier: Apache-2.0
// Describe csv end to end: samples of each dialect and of each kind of column, described,
// converted by Caddow with -v (the schema found beside the description) and written back
// by Sember with -v, which gives the sample's values again.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

using Rows = std::vector<std::vector<std::string>>;

// The values of a CSV text as Caddow reads it (a doubled quote inside quotes is one, a
// quoted value may hold line ends), with blanks around each value removed as text cells
// remove them and the empty values at the end of a record left out.
Rows valuesOf(std::string text, char delimiter, char quote, const std::string& terminator) {
    // Only a mark at the very start counts. Left in place it would become part of the first value,
    // and a quote after it would no longer open a quoted value, because `value` would not be
    // empty.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // There is one open record from the start, so `rows.back()` is valid for the first value and
    // for empty text.
    Rows rows(1);
    std::string value;
    bool quoted = false;
    const auto endValue = [&] {
        const auto first = value.find_first_not_of(" \t\r\n");
        // A value of blanks alone becomes empty, since `find_first_not_of` then gives npos and
        // `substr` would throw. Quoted values are trimmed too, as the quotes are gone by now: `
        // padded  ` and `"padded"` compare equal.
        value = first == std::string::npos ? "" : value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
        rows.back().push_back(value);
        value.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote has to be tried before the closing one. In `"Bolt ""M6"""` the
            // last three quotes are read as a pair, which adds one quote, and then a single one,
            // which closes: the value is `Bolt "M6"`.
            if (c == quote && i + 1 < text.size() && text[i + 1] == quote) {
                value += quote;
                ++i;
            } else if (c == quote) {
                quoted = false;
            } else {
                value += c;
            }
        } else if (c == quote && value.empty()) {
            // A quote opens quoting only while the value is still empty; later in an unquoted
            // value it is an ordinary character.
            quoted = true;
        } else if (c == delimiter) {
            endValue();
        } else if (text.compare(i, terminator.size(), terminator) == 0) {
            endValue();
            // The loop's own `++i` takes the last character of the terminator, so for "\r\n" only
            // one more is skipped here.
            i += terminator.size() - 1;
            // This opens a record even after the last terminator of the text; the check after the
            // loop drops it again.
            rows.emplace_back();
        } else {
            value += c;
        }
    }
    // A last record without a terminator still has to be closed. In `a,b` the `b` is pending here;
    // in `a,` the record already holds `a`, so an empty value is added and trimmed below.
    if (!value.empty() || !rows.back().empty()) endValue();
    if (rows.back().empty()) rows.pop_back();
    // `"Smith";7;` becomes {Smith, 7}, so it matches a record written without the last delimiter.
    // A blank line stays as a record with no values, so the number of records is still compared.
    for (auto& row : rows)
        while (!row.empty() && row.back().empty()) row.pop_back();
    return rows;
}

// The attributes of the ColumnDescription elements of a description, one string each.
std::vector<std::string> columnsOf(const std::string& description) {
    std::vector<std::string> columns;
    // The regex needs a name of its own because the iterator keeps a pointer to it. `[^/]*` ends
    // at the first slash, so a column with a slash in an attribute is not matched and would be
    // absent from the result.
    const std::regex column(R"(<ColumnDescription ([^/]*)/>)");
    for (auto it = std::sregex_iterator(description.begin(), description.end(), column); it != std::sregex_iterator();
         ++it)
        columns.push_back((*it)[1].str());
    return columns;
}

// Gives the value of the first element of that name, or "(none)" when there is none, so a failed
// comparison tells an absent element from an empty value. The name goes into the regex unescaped
// and must be plain letters.
std::string settingOf(const std::string& description, const std::string& name) {
    std::smatch found;
    const std::regex setting("<" + name + " value=\"([^\"]*)\"/>");
    return std::regex_search(description, found, setting) ? found[1].str() : "(none)";
}

struct Sample {
    const char* label;
    std::string bytes;
    // RecordTerminator, ColumnDelimiter and TextDelimiter as the description gives them.
    std::string terminator, delimiter, quote;
    std::vector<std::string> columns;  // FieldNumber, ElementName, ColumnName, DataType, DelimitText
    // When false, only the values are compared, as with padded text or a byte-order mark.
    bool sameBytes;                    // Sember writes the sample again byte for byte
};

// Builds the text that `columnsOf` cuts out of a description. The two are compared as strings, so
// the order of the attributes and the single blanks between them matter.
std::string column(int number, const std::string& name, const std::string& header, const std::string& type,
                   bool quoted) {
    return "FieldNumber=\"" + std::to_string(number) + "\" ElementName=\"" + name + "\" ColumnName=\"" + header +
           "\" DataType=\"" + type + "\" DelimitText=\"" + (quoted ? "true" : "false") + "\"";
}

// The values decide the expected type: 4 and -10 give N0, 2.50 and 12 give R, but 007, 1e3 and
// 12,5 stay AN. 01/15/2024 is a date, while 4/5/2003 beside 12/1/2003 is text. Element names come
// from the headers: a second Amount becomes Amount2, an empty header in field 4 Column4, and `2024
// total` gets a leading underscore. ColumnName keeps the header as it was.
const std::vector<Sample> kSamples = {
    {"comma and line feed; every kind of column",
     "Order,\"Item\",Qty,Price,Shipped,Due,Code,Ratio,Slashes\n"
     "SO-1,\"Widget, blue\",4,2.50,20240115,01/15/2024,007,0.50,4/5/2003\n"
     "SO-2,\"Bolt \"\"M6\"\"\",-10,12,20240116,12/31/2024,008,1e3,12/1/2003\n",
     "U",
     ",",
     "22",
     {column(1, "Order", "Order", "AN", false), column(2, "Item", "Item", "AN", true),
      column(3, "Qty", "Qty", "N0", false), column(4, "Price", "Price", "R", false),
      column(5, "Shipped", "Shipped", "DYYYYMMDD", false), column(6, "Due", "Due", "DMMsDDsYYYY", false),
      column(7, "Code", "Code", "AN", false), column(8, "Ratio", "Ratio", "AN", false),
      column(9, "Slashes", "Slashes", "AN", false)},
     true},
    {"semicolon and carriage return with line feed; blanks around a text",
     "Name;Amount;Note\r\n\"M\xC3\xBCller, A.\";12,5;  padded  \r\n\"Smith\";7;\r\n",
     "W",
     ";",
     "22",
     {column(1, "Name", "Name", "AN", true), column(2, "Amount", "Amount", "AN", false),
      column(3, "Note", "Note", "AN", false)},
     false},
    {"tab and carriage return",
     "id\tvalue\r1\talpha\r2\tbeta\r",
     "0D",
     "09",
     "22",
     {column(1, "id", "id", "N0", false), column(2, "value", "value", "AN", false)},
     true},
    {"pipe, and a pipe inside quotes",
     "\"a\"|b\n\"x|y\"|1\n\"z\"|2\n",
     "U",
     "|",
     "22",
     {column(1, "a", "a", "AN", true), column(2, "b", "b", "N0", false)},
     true},
    {"single quotes",
     "id,'name'\n1,'Baker, Ann'\n2,'Miller'\n",
     "U",
     ",",
     "27",
     {column(1, "id", "id", "N0", false), column(2, "name", "name", "AN", true)},
     true},
    {"headers that are no XML names, twice the same, empty; a value on two lines",
     "Unit price (EUR),Amount,Amount,,2024 total,\"x\"\n1.5,2,3,4,5,\"one\nline two\"\n",
     "U",
     ",",
     "22",
     {column(1, "UnitPriceEUR", "Unit price (EUR)", "R", false), column(2, "Amount", "Amount", "N0", false),
      column(3, "Amount2", "Amount", "N0", false), column(4, "Column4", "", "N0", false),
      column(5, "_2024Total", "2024 total", "N0", false), column(6, "x", "x", "AN", true)},
     true},
    {"a byte-order mark, and records wider than the header",
     "\xEF\xBB\xBF"
     "a,b\n1,2,3\n",
     "U",
     ",",
     "22",
     {column(1, "a", "a", "N0", false), column(2, "b", "b", "N0", false), column(3, "Column3", "", "N0", false)},
     false},
};

TEST(DescribeCsv, EachDialectIsDescribedAndTheSampleComesBack) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.label);
        // Each sample needs a fresh directory: Describe refuses to write over an existing schema,
        // so a Sample.xsd left by the previous sample would stop it.
        TempDir dir;
        writeFile(dir / "sample.csv", sample.bytes);
        const RunResult described = runProgram("Describe", {"csv", dir / "sample.csv", dir / "Sample.xml"});
        // The later steps read what this run wrote, so a failure ends the whole test here,
        // including the samples still to come.
        ASSERT_EQ(described.exitCode, 0) << described.err;
        EXPECT_EQ(described.out, "Description written: " + dir / "Sample.xml" +
                                     "\nSchema written: " + dir / "Sample.xsd" + "\nNormal completion\n");
        const std::string description = readFile(dir / "Sample.xml");
        EXPECT_EQ(settingOf(description, "RecordTerminator"), sample.terminator);
        EXPECT_EQ(settingOf(description, "ColumnDelimiter"), sample.delimiter);
        EXPECT_EQ(settingOf(description, "TextDelimiter"), sample.quote);
        EXPECT_EQ(settingOf(description, "HeaderRecords"), "1");
        EXPECT_EQ(settingOf(description, "SchemaLocationURL"), "Sample.xsd");
        EXPECT_EQ(columnsOf(description), sample.columns);

        fs::create_directory(dir / "out");
        // The description just written drives both programs, and `out` hands the documents from
        // Caddow to Sember.
        const RunResult caddow = runProgram("Caddow", {dir / "sample.csv", dir / "out", dir / "Sample.xml", "-v"});
        ASSERT_EQ(caddow.exitCode, 0) << caddow.err;
        const RunResult sember = runProgram("Sember", {dir / "out", dir / "back.csv", dir / "Sample.xml", "-v"});
        ASSERT_EQ(sember.exitCode, 0) << sember.err;
        const std::string back = readFile(dir / "back.csv");
        if (sample.sameBytes) {
            EXPECT_EQ(back, sample.bytes);
        }
        const char delimiter = sample.delimiter == "09" ? '\t' : sample.delimiter[0];
        const char quote = sample.quote == "27" ? '\'' : '"';
        // Turns the codes of the description into the characters `valuesOf` needs. Any code other
        // than W and 0D counts as a line feed, so a sample with another terminator needs its own
        // branch here.
        const std::string terminator = sample.terminator == "W" ? "\r\n" : sample.terminator == "0D" ? "\r" : "\n";
        EXPECT_EQ(valuesOf(back, delimiter, quote, terminator), valuesOf(sample.bytes, delimiter, quote, terminator));
    }
}

TEST(DescribeCsv, WritesOverTheNamedDescriptionOnlyAndRefusesWhatItCannotRead) {
    TempDir dir;
    writeFile(dir / "sample.csv", "a,b\n1,2\n");
    // The description named as the output may exist; the schema beside it may not.
    writeFile(dir / "Sample.xml", "old");
    // No Sample.xsd exists yet, so only the old description is in the way, and it is replaced.
    RunResult r = runProgram("Describe", {"csv", dir / "sample.csv", dir / "Sample.xml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readFile(dir / "Sample.xml"), "old");
    writeFile(dir / "Other.xsd", "mine");
    r = runProgram("Describe", {"csv", dir / "sample.csv", dir / "Other.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - " + dir / "Other.xsd" +
                         " exists already; it is not written over (remove it, or name another output)\n");
    EXPECT_EQ(r.out, "Abnormal Termination\n");
    // The refusal must leave no description behind either, not just spare the schema.
    EXPECT_FALSE(fs::exists(dir / "Other.xml"));
    EXPECT_EQ(readFile(dir / "Other.xsd"), "mine");
    // The sample is never the description.
    r = runProgram("Describe", {"csv", dir / "sample.csv", dir / "sample.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(testing_support::withoutLocation(r.err), "Error - The output file " + dir / "sample.csv" +
                                                           " is the input " + dir / "sample.csv" +
                                                           "; it is not written over\n");
    EXPECT_EQ(readFile(dir / "sample.csv"), "a,b\n1,2\n");

    // The table is local because the expected messages contain the path of this test's directory.
    // Records are counted from the header, so the faulty second line is record 2.
    const struct {
        const char* label;
        std::string bytes;
        std::string err;
    } refused[] = {
        {"an empty sample", "", "Error - The sample " + dir / "bad.csv" + " is empty\n"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "Error - The sample " + dir / "bad.csv" + " is empty\n"},
        {"text after a closing quote", "a,b\n1,\"2\"x\n",
         "Error - Record 2 of the sample " + dir / "bad.csv" +
             " cannot be read as CSV: a quote is not closed, or text follows a closing quote\n"},
        {"a quote not closed", "a,b\n1,\"2\n",
         "Error - Record 2 of the sample " + dir / "bad.csv" +
             " cannot be read as CSV: a quote is not closed, or text follows a closing quote\n"},
    };
    for (const auto& c : refused) {
        writeFile(dir / "bad.csv", c.bytes);
        r = runProgram("Describe", {"csv", dir / "bad.csv", dir / "Bad.xml"});
        EXPECT_EQ(r.exitCode, 1) << c.label;
        EXPECT_EQ(r.err, c.err) << c.label;
        // Neither output may appear. The cases share these names, so a file left by one would also
        // be there for the next.
        EXPECT_FALSE(fs::exists(dir / "Bad.xml")) << c.label;
        EXPECT_FALSE(fs::exists(dir / "Bad.xsd")) << c.label;
    }
}

}  // namespace
