// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "failure/CollectingReporter.h"
#include "failure/ComError.h"
#include "failure/Failure.h"
#include "flat/FlatRecordFormat.h"
#include "flat/FlatRecordReader.h"
#include "flat/FlatTestSupport.h"
#include "io/ByteSource.h"

namespace {

using description_xml::field;
using description_xml::flatDescription;
using description_xml::record;
using flat_test::Compiled;
using flat_test::Outcome;
using flat_test::outcomeOf;

// A reader on `content`, read in blocks of `blockSize` bytes.
class ReaderOn {
public:
    // The default block of 5 bytes is shorter than most records used here, so ordinary tests also
    // cover records that span several blocks.
    ReaderOn(const std::string& descriptionText, const std::string& content, std::size_t blockSize = 5)
        : description_(descriptionText), reader_(description_.tree()) {
        reader_.useInput(ByteSource::fromMemory(content, blockSize), "input.dat");
    }
    FlatRecordReader& reader() { return reader_; }
    const DescriptionElement& first(std::string_view name) const { return description_.first(name); }
    // The text is built from pointer and length, not as a C string, so a zero byte inside a record
    // is kept.
    std::string record() const {
        return std::string(reader_.recordData(), static_cast<std::size_t>(reader_.recordLength()));
    }

private:
    // The description has to stay declared before the reader: members are initialised in this
    // order, and the reader is constructed from the description's tree.
    Compiled description_;
    FlatRecordReader reader_;
};

// The field has number 1, starts at offset 3 and is 4 long, so it ends at 7. Tests with fixed
// records shorter than 7 need a description of their own.
const std::string kOneRecord = record("Header", "HDR", field(1, 3, 4, "A"));

std::vector<std::string> readAll(ReaderOn& on, std::int32_t& last) {
    std::vector<std::string> records;
    // An empty record has length 0 and must not end the loop; only a negative result does. That
    // result is left in last, so the caller can tell the end of input from another stop.
    while ((last = on.reader().readRecord()) >= 0) {
        EXPECT_EQ(last, on.reader().recordLength());
        records.push_back(on.record());
    }
    return records;
}

TEST(FlatRecordFormat, ReadsFixedAndTerminatedFormats) {
    struct Case {
        std::string format;
        bool fixed;
        std::int32_t length;
    };
    // The third row shows two rules: a comment before the format element is skipped, and the
    // element name is case sensitive. The lower case fixed is not taken as Fixed, so its Length of
    // 9 is not used and its RecordTerminator counts.
    for (const Case& c :
         std::vector<Case>{{"<Fixed Length=\"80\"/>", true, 80},
                           {"<Terminated RecordTerminator=\"W\"/>", false, 0},
                           {"<!-- first element counts --><fixed Length=\"9\" RecordTerminator=\"U\"/>", false, 0}}) {
        SCOPED_TRACE(c.format);
        Compiled doc(flatDescription(c.format, kOneRecord, "<TagInfo Offset=\"5\" Length=\"2\"/>"));
        const FlatRecordFormat format(doc.tree());
        EXPECT_EQ(format.isFixed(), c.fixed);
        EXPECT_EQ(format.fixedRecordLength(), c.length);
        EXPECT_EQ(format.tagOffset(), 5);
        EXPECT_EQ(format.tagLength(), 2);
    }
}

// These values are present but unusable, which gives an ordinary error message; missing elements
// and attributes are the ComErrors of the next test.
TEST(FlatRecordFormat, RejectsValuesItCannotHold) {
    struct Case {
        std::string format;
        std::string tagInfo;
        std::string message;
    };
    // Length 1000 is refused for its four characters, not for being too large to compute with. XYZ
    // is neither a single character nor hexadecimal, so it names no terminator.
    const std::vector<Case> cases = {
        {"<Fixed Length=\"0\"/>", "<TagInfo Offset=\"0\" Length=\"3\"/>", "Fixed Length"},
        {"<Fixed Length=\"-5\"/>", "<TagInfo Offset=\"0\" Length=\"3\"/>", "Fixed Length"},
        {"<Fixed Length=\"1000\"/>", "<TagInfo Offset=\"0\" Length=\"3\"/>", "at most 3 characters"},
        {"<Terminated RecordTerminator=\"\"/>", "<TagInfo Offset=\"0\" Length=\"3\"/>", "RecordTerminator"},
        {"<Terminated RecordTerminator=\"XYZ\"/>", "<TagInfo Offset=\"0\" Length=\"3\"/>", "RecordTerminator"},
        {"<Fixed Length=\"10\"/>", "<TagInfo Offset=\"0\" Length=\"0\"/>", "TagInfo Length"},
        {"<Fixed Length=\"10\"/>", "<TagInfo Offset=\"-1\" Length=\"2\"/>", "TagInfo Offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format + c.tagInfo);
        // The description is compiled outside the checked call, so the failure below can come only
        // from reading the format.
        Compiled doc(flatDescription(c.format, kOneRecord, c.tagInfo));
        const Outcome format = outcomeOf([&] { const FlatRecordFormat read(doc.tree()); });
        EXPECT_TRUE(format.thrown);
        const std::string& err = format.errorText;
        EXPECT_EQ(err.rfind("Error - ", 0), 0u) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // The reader fails to be constructed with the same message.
        const Outcome reader = outcomeOf([&] { const FlatRecordReader read(doc.tree()); });
        EXPECT_TRUE(reader.thrown);
        EXPECT_EQ(reader.errorText, err);
    }
}

TEST(FlatRecordFormat, MissingElementsAreComErrors) {
    // In turn these lack the RecordFormat, the element inside it, the TagInfo, the Length of Fixed
    // and the RecordTerminator of Terminated.
    for (const std::string& text :
         {std::string("<?xml version=\"1.0\"?><D><TagInfo Offset=\"0\" Length=\"3\"/><Grammar ElementName=\"R\"/></D>"),
          std::string("<?xml version=\"1.0\"?><D><RecordFormat/><TagInfo Offset=\"0\" Length=\"3\"/></D>"),
          std::string("<?xml version=\"1.0\"?><D><RecordFormat><Fixed Length=\"9\"/></RecordFormat></D>"),
          std::string("<?xml version=\"1.0\"?><D><RecordFormat><Fixed/></RecordFormat><TagInfo Offset=\"0\" "
                      "Length=\"3\"/></D>"),
          std::string("<?xml version=\"1.0\"?><D><RecordFormat><Terminated/></RecordFormat><TagInfo Offset=\"0\" "
                      "Length=\"3\"/></D>")}) {
        SCOPED_TRACE(text);
        Compiled doc(text);
        EXPECT_THROW(FlatRecordFormat format(doc.tree()), ComError);
    }
}

TEST(FlatRecordReader, FixedRecordsFollowEachOtherAndAShortTailIsIgnored) {
    {
        // Fixed records are cut by length alone. The 25 bytes give two records of 10 and a tail of
        // 5, and the line feed is an ordinary byte that becomes the first one of the second
        // record.
        ReaderOn on(flatDescription("<Fixed Length=\"10\"/>", kOneRecord), "HDR0000001\nHDR000002HDR03");
        std::int32_t last = 0;
        // This reader was given no reporter, so its warning goes to standard error and has to be
        // captured there.
        testing::internal::CaptureStderr();
        const auto records = readAll(on, last);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(records, (std::vector<std::string>{"HDR0000001", "\nHDR000002"}));
        EXPECT_EQ(last, RecordReader::kEndOfInput);
        EXPECT_NE(err.find("Warning - 5 bytes"), std::string::npos) << err;
        EXPECT_NE(err.find("ignored"), std::string::npos) << err;
        // One line end in the captured text means the tail was reported once, with nothing else
        // beside it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(on.reader().readRecord(), RecordReader::kEndOfInput) << "the end stays";
    }
    // Records of 4 bytes: the field of the description fits into them.
    const std::string kShortRecord = record("Header", "HDR", field(1, 3, 1, "A"));
    {
        ReaderOn on(flatDescription("<Fixed Length=\"4\"/>", kShortRecord), "ABCDEFGH");
        std::int32_t last = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(readAll(on, last), (std::vector<std::string>{"ABCD", "EFGH"}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no tail, no warning";
    }
    {
        // Empty input is a normal end, not a short tail: no warning is due and the record length
        // stays 0.
        ReaderOn on(flatDescription("<Fixed Length=\"4\"/>", kShortRecord), "");
        testing::internal::CaptureStderr();
        EXPECT_EQ(on.reader().readRecord(), RecordReader::kEndOfInput);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(on.reader().recordLength(), 0);
    }
}

TEST(FlatRecordReader, FixedRecordsAcrossInputBlocksComeOutWhole) {
    // 7-byte records over more than one input block of 1 MiB (which 7 does not divide).
    std::string content;
    // 160000 records of 7 bytes make 1120000 bytes, more than the 1048576 of a block. The first
    // block ends 4 bytes into record 149796, which has to be joined from both.
    const int count = 160000;
    for (int i = 0; i < count; ++i) {
        // One letter, six digits and the closing zero fill the 8 bytes exactly. The count must
        // stay at or below a million, or the number would need a seventh digit and be cut.
        char record[8];
        std::snprintf(record, sizeof record, "R%06d", i);
        content.append(record, 7);
    }
    ReaderOn on(flatDescription("<Fixed Length=\"7\"/>", kOneRecord), content, ByteSource::kBlockSize);
    std::int32_t last = 0;
    const auto records = readAll(on, last);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(count));
    // A sample is enough here: bytes lost or doubled at the block border would shift the records
    // after it, and the sample reaches index 159568, well past the border.
    for (int i = 0; i < count; i += 9973)
        EXPECT_EQ(records[static_cast<std::size_t>(i)], content.substr(static_cast<std::size_t>(i) * 7, 7));
    EXPECT_EQ(records.back(), content.substr(content.size() - 7));
    EXPECT_EQ(last, RecordReader::kEndOfInput);
}

TEST(FlatRecordReader, TerminatedRecordsEndAtTheirTerminator) {
    // The terminator is the pair of carriage return and line feed, so the lone line feed in the
    // third record stays as data. Two terminators in a row enclose an empty record, and TOT counts
    // although the input ends without a terminator.
    ReaderOn on(flatDescription("<Terminated RecordTerminator=\"W\"/>", kOneRecord), "HDR1\r\n\r\nLI\nN2\r\nTOT");
    std::int32_t last = 0;
    EXPECT_EQ(readAll(on, last), (std::vector<std::string>{"HDR1", "", "LI\nN2", "TOT"}));
    EXPECT_EQ(last, RecordReader::kEndOfInput);

    // Any single character is a terminator, also one of two bytes in the description's UTF-8.
    ReaderOn section(flatDescription("<Terminated RecordTerminator=\"\xC2\xA7\"/>", kOneRecord), "HDR1\xA7LIN\xA7");
    // The terminator is two bytes in the description but the single byte A7 in the data. The one
    // that closes the input does not start another, empty record.
    EXPECT_EQ(readAll(section, last), (std::vector<std::string>{"HDR1", "LIN"}));
}

TEST(FlatRecordReader, TagsAreTrimmedAndAMissingTagIsReported) {
    struct Case {
        std::string record;
        int status;
        std::string tag;
    };
    // The tag is the first three bytes without trailing blanks, tabs and carriage returns, so AB
    // followed by a blank gives AB. A record shorter than the tag still has one, and bytes above
    // 7F are kept. A tag with nothing left after trimming counts as missing.
    const std::vector<Case> cases = {
        {"AB xyz", 0, "AB"},          {"AB", 0, "AB"}, {"ABCDEF", 0, "ABC"}, {"A\t\r", 0, "A"},
        {"\xE9\xE9 ", 0, "\xE9\xE9"}, {"", 1, ""},     {"   rest", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ReaderOn on(flatDescription("<Terminated RecordTerminator=\"U\"/>", kOneRecord), c.record + "\nnext\n");
        ASSERT_GE(on.reader().readRecord(), 0);
        std::string tag;
        const Outcome outcome = outcomeOf([&] { tag = std::string(on.reader().getRecordTag()); });
        EXPECT_EQ(outcome.thrown ? 1 : 0, c.status);
        const std::string& err = outcome.errorText;
        EXPECT_EQ(tag, c.tag);
        if (c.status == 0) {
            EXPECT_EQ(err, "");
        } else {
            // The message names the tag's offset and length, then repeats the whole record on a
            // line of its own.
            EXPECT_EQ(err, "Requested field with offset and length not present in record: 0 3\n" + c.record + "\n");
        }
    }
}

TEST(FlatRecordReader, ExtractFieldStopsAtTheRecordEndAndAtZeroBytes) {
    struct Case {
        std::int32_t offset;
        std::int32_t length;
        int status;
        std::string value;
    };
    // The length is given because the text holds a zero byte at offset 15 and would otherwise end
    // there. The value partner01 takes offsets 3 to 11, two blanks follow, and X is at 14.
    const std::string record("HDRpartner01  X\0YZ", 18);
    // Trailing blanks are dropped and leading ones kept: 11 bytes from offset 3 give partner01,
    // while 40 from offset 12 give two blanks and X, stopping at the zero byte. A field is missing
    // only when nothing of it is there, not when it is merely cut short.
    const std::vector<Case> cases = {
        {3, 9, 0, "partner01"}, {3, 11, 0, "partner01"}, {12, 40, 0, "  X"},
        {14, 4, 0, "X"},        {15, 3, 1, ""},  // starts at the zero byte
        {18, 2, 1, ""},                          // at the end of the record
        {40, 2, 1, ""},                          // past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.length));
        ReaderOn on(flatDescription("<Terminated RecordTerminator=\"U\"/>", kOneRecord), record + "\n");
        ASSERT_EQ(on.reader().readRecord(), 18);
        // The buffer needs one byte more than the field for the closing zero. It is filled with x
        // so that a missing zero shows; this holds for failures too, where an empty string is
        // expected in it.
        std::vector<char> buffer(static_cast<std::size_t>(c.length) + 1, 'x');
        std::size_t length = 0;
        const Outcome outcome =
            outcomeOf([&] { length = on.reader().extractField(c.offset, c.length, buffer.data()); });
        EXPECT_EQ(outcome.thrown ? 1 : 0, c.status);
        const std::string& err = outcome.errorText;
        EXPECT_EQ(std::string(buffer.data()), c.value);
        EXPECT_EQ(length, c.value.size());
        if (c.status == 1) {
            // The record is printed only up to its zero byte, so YZ does not appear in the
            // message.
            EXPECT_EQ(err, "Requested field with offset and length not present in record: " + std::to_string(c.offset) +
                               " " + std::to_string(c.length) + "\nHDRpartner01  X\n");
        }
    }
}

TEST(FlatRecordReader, ParseRecordMakesCellsUpToTheFirstMissingField) {
    // The fields lie end to end: A covers offsets 3 to 6, B 7 to 11, C 12 to 14 and D 15 to 16. A
    // complete record is therefore 17 bytes long, and the shorter rows each stop at a chosen
    // field.
    const std::string fields = field(1, 3, 4, "A") + field(2, 7, 5, "B") + field(3, 12, 3, "C") + field(7, 15, 2, "D");
    struct Case {
        std::string record;
        std::vector<std::string> cells;
    };
    const std::vector<Case> cases = {
        {"HDRaaaa bb  cccdd", {"aaaa", " bb  ", "ccc", "dd"}},  // untrimmed
        {"HDRaaaabbbbbcc", {"aaaa", "bbbbb", "cc"}},            // C runs past the end: shortened
        {"HDRaaaabbbbb", {"aaaa", "bbbbb"}},                    // no C, no D, no message
        {"HDRaa", {"aa"}},
        {"HDR", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ReaderOn on(flatDescription("<Terminated RecordTerminator=\"U\"/>", record("Header", "HDR", fields)),
                    c.record + "\n");
        ASSERT_GE(on.reader().readRecord(), 0);
        const Outcome outcome = outcomeOf([&] { on.reader().parseRecord(on.first("RecordDescription")); });
        // A field beyond the record's end stops the parsing quietly, whereas extractField fails
        // for the same situation.
        EXPECT_FALSE(outcome.thrown) << outcome.errorText;
        std::vector<std::string> cells;
        // lastCell is an index, not a count. It is -1 for the record with only a tag, so the loop
        // does not run then.
        for (std::int32_t i = 0; i <= on.reader().lastCell(); ++i)
            cells.emplace_back(on.reader().cell(i)->content(), static_cast<std::size_t>(on.reader().cell(i)->length()));
        EXPECT_EQ(cells, c.cells);
        if (on.reader().lastCell() == 3) {
            // The number comes from the description, where the fourth field is numbered 7, and not
            // from the cell's position.
            EXPECT_EQ(on.reader().cell(3)->getFieldNumber(), 7);
        }
        on.reader().clearCells();
    }
}

TEST(FlatRecordReader, ParseRecordPassesCellFailuresOnAndRejectsUnusableFields) {
    {
        // The field's data is present, so parsing gets as far as creating the cell and the
        // handler's refusal of the type reaches the caller.
        ReaderOn on(flatDescription("<Terminated RecordTerminator=\"U\"/>",
                                    record("Header", "HDR", field(1, 3, 4, "A", "DataType=\"XX\""))),
                    "HDRabcd\n");
        ASSERT_GE(on.reader().readRecord(), 0);
        const Outcome outcome = outcomeOf([&] { on.reader().parseRecord(on.first("RecordDescription")); });
        EXPECT_TRUE(outcome.thrown);
        EXPECT_NE(outcome.errorText.find("Error - Unsupported data type : XX"), std::string::npos) << outcome.errorText;
    }
    {
        // The width of 2000 is refused although the record has only 4 bytes for the field: the
        // described length is checked, not what would be left after shortening.
        ReaderOn on(
            flatDescription("<Terminated RecordTerminator=\"U\"/>", record("Header", "HDR", field(1, 3, 2000, "A"))),
            "HDRabcd\n");
        ASSERT_GE(on.reader().readRecord(), 0);
        const Outcome outcome = outcomeOf([&] { on.reader().parseRecord(on.first("RecordDescription")); });
        EXPECT_TRUE(outcome.thrown);
        const std::string& err = outcome.errorText;
        EXPECT_NE(err.find("Error - unsupported FieldDescription Length"), std::string::npos) << err;
    }
}

// A reader given a reporter warns there, not on the console (a worker thread's lines are
// collected and printed in order).
TEST(FlatRecordReader, WarnsToTheReporterItIsGiven) {
    ReaderOn on(flatDescription("<Fixed Length=\"10\"/>", kOneRecord), "HDR0000001HDR0");
    CollectingReporter lines;
    // The reporter has to be set before reading, since the warning is written when the reader
    // meets the tail of 4 bytes.
    on.reader().reportTo(lines);
    std::int32_t last = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(readAll(on, last), (std::vector<std::string>{"HDR0000001"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines.textOf(Reporter::Stream::Err),
              "Warning - 4 bytes after the last complete record of 10 bytes ignored\n");
}

// Widths in characters of UTF-8: a fixed record is that many characters, whatever bytes
// they take, and field and tag positions count characters.
TEST(FlatRecordReader, FixedRecordsInCharactersTakeTheBytesOfTheirCharacters) {
    // Declared ahead of the readers, so it is still in place when the last of them is destroyed.
    const flat_test::CodePageOfLocale utf8("C.UTF-8");
    const std::string records[] = {
        "HDRBj\xC3\xB6rk",                     // 8 characters, 9 bytes
        "HDR\xE2\x82\xAC 1\xF0\x9F\x98\x80x",  // 8 characters, 13 bytes
        "HDRabcde",                            // 8 characters, 8 bytes
    };
    const std::string cells[] = {"Bj\xC3\xB6rk", "\xE2\x82\xAC 1\xF0\x9F\x98\x80x", "abcde"};
    // The last seven bytes are five characters and part of a sixth: no record.
    const std::string content = records[0] + records[1] + records[2] + "HDRab\xE2\x82";
    // With blocks of 1, 2 and 3 bytes, characters of up to four bytes are split between blocks,
    // and the reader must count them correctly across the joints. A block of 64 holds the whole
    // input of 37 bytes.
    for (const std::size_t blockSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
        SCOPED_TRACE(blockSize);
        ReaderOn on(flatDescription("<Fixed Length=\"8\"/>", record("Header", "HDR", field(1, 3, 5, "A")),
                                    "<TagInfo Offset=\"0\" Length=\"3\"/>" + description_xml::kWidthsInCharacters),
                    content, blockSize);
        testing::internal::CaptureStderr();
        for (std::size_t i = 0; i < 3; ++i) {
            // Widths are in characters, but the returned length is in bytes: the first record has
            // 8 characters and returns 9.
            ASSERT_EQ(on.reader().readRecord(), static_cast<std::int32_t>(records[i].size()));
            EXPECT_EQ(on.record(), records[i]);
            EXPECT_EQ(on.reader().getRecordTag(), "HDR");
            on.reader().parseRecord(on.first("RecordDescription"));
            ASSERT_EQ(on.reader().lastCell(), 0);
            EXPECT_EQ(on.reader().cell(0)->text(), cells[i]);
            // Cells are cleared before the next record, so that index 0 again belongs to the
            // record just parsed.
            on.reader().clearCells();
        }
        EXPECT_EQ(on.reader().readRecord(), RecordReader::kEndOfInput);
        // The warning mixes units on purpose of its wording: the tail is counted in bytes, because
        // it ends inside a character, and the record width in characters.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Warning - 7 bytes after the last complete record of 8 characters ignored\n");
    }
}

TEST(FlatRecordReader, FieldsAndTagsInCharactersOfTerminatedRecords) {
    const flat_test::CodePageOfLocale utf8("C.UTF-8");
    // After a tag of two characters, A takes characters 2 to 5, B 6 to 8 and C 9 to 10. In the
    // first row the accented letters make the byte positions differ: A starts at byte 3, not 2,
    // and takes five bytes.
    const std::string fields = field(1, 2, 4, "A") + field(2, 6, 3, "B") + field(3, 9, 2, "C");
    const std::string format = "<Terminated RecordTerminator=\"U\"/>";
    const std::string tagInfo = "<TagInfo Offset=\"0\" Length=\"2\"/>" + description_xml::kWidthsInCharacters;
    struct Case {
        std::string record;
        std::string tag;
        std::vector<std::string> cells;
    };
    const std::vector<Case> cases = {
        {"\xC3\x96"
         "1Zo\xC3\xAB Bj\xC3\xB6rk",
         "\xC3\x96"
         "1",
         {"Zo\xC3\xAB ", "Bj\xC3\xB6", "rk"}},
        {"\xC3\x96"
         "1\xC3\xA9\xC3\xA9",
         "\xC3\x96"
         "1",
         {"\xC3\xA9\xC3\xA9"}},  // A shortened, no B or C
        // A record cut inside a character keeps what it holds of it.
        {"T1ab\xE2\x82", "T1", {"ab\xE2\x82"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ReaderOn on(flatDescription(format, record("Header", "HDR", fields), tagInfo), c.record + "\n");
        ASSERT_EQ(on.reader().readRecord(), static_cast<std::int32_t>(c.record.size()));
        EXPECT_EQ(on.reader().getRecordTag(), c.tag);
        on.reader().parseRecord(on.first("RecordDescription"));
        std::vector<std::string> cells;
        for (std::int32_t i = 0; i <= on.reader().lastCell(); ++i) cells.emplace_back(on.reader().cell(i)->text());
        EXPECT_EQ(cells, c.cells);
        on.reader().clearCells();
    }
    // A field of 1023 characters of two bytes each, as the partner value may be.
    std::string wide;
    for (int i = 0; i < 1023; ++i) wide += "\xC3\xA9";
    ReaderOn on(flatDescription(format, record("Header", "HDR", fields), tagInfo), "T1" + wide + "\n");
    ASSERT_GE(on.reader().readRecord(), 0);
    // The buffer size must allow for bytes, not characters: 1023 characters of two bytes need
    // 2046, plus the closing zero.
    std::vector<char> buffer(FlatRecordReader::kExtractBufferSize);
    EXPECT_EQ(on.reader().extractField(2, 1023, buffer.data()), wide.size());
    EXPECT_EQ(std::string(buffer.data()), wide);
    // The record has 2 + 1023 = 1025 characters, so offset 1025 is exactly its end and the field
    // is missing. Counted in bytes, the same offset would lie in the middle of the data.
    const Outcome missing = outcomeOf([&] { static_cast<void>(on.reader().extractField(1025, 2, buffer.data())); });
    // Only the first line is compared, since the long record follows it in the message.
    EXPECT_EQ(missing.errorText.substr(0, missing.errorText.find('\n')),
              "Requested field with offset and length not present in record: 1025 2");
}

}  // namespace
