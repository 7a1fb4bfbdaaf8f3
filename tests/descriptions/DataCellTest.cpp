// SPDX-License-Identifier: Apache-2.0
// Storage, padding, trimming, number normalisation and XML output of the cell base.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "descriptions/DataCell.h"
#include "failure/ComError.h"
#include "xml/OutputDocument.h"

using cell_test::attempt;
using cell_test::contentOf;
using cell_test::FieldDescriptionXml;
using cell_test::Outcome;
using cell_test::put;
using cell_test::tailIsZero;

namespace {

// A cell of the base class on zeroed content storage of its own (the storage base
// comes first, so it is there before the cell is made).
struct ZeroedContent {
    std::array<char, DataCell::kCapacity> storage{};
};
// Adds no conversions, so the tests below run DataCell's own methods. Keep the order of the bases:
// with DataCell first, its constructor would get a pointer into an array that is not yet
// constructed.
class PlainCell : private ZeroedContent, public DataCell {
public:
    PlainCell(std::int32_t fieldNumber, const DescriptionElement& fieldDescription)
        : ZeroedContent(), DataCell(storage.data(), fieldNumber, fieldDescription) {}
};

// A cell takes 1024 bytes and refuses 1025. A refused put must leave the length, the content and
// the zero tail as they were.
TEST(DataCellStorage, PutFieldAcceptsExactlyCapacityAndRefusesMore) {
    FieldDescriptionXml description(R"(ElementName="F")");
    PlainCell cell(3, description.element());
    EXPECT_EQ(cell.getFieldNumber(), 3);
    EXPECT_EQ(cell.getSubFieldNumber(), 0);

    std::string full(1024, 'x');
    const Outcome fits = attempt([&] { cell.putField(full.data(), 1024); });
    EXPECT_FALSE(fits.thrown);
    EXPECT_EQ(fits.errorText, "");
    EXPECT_EQ(contentOf(cell), full);

    // Short known content makes a partial write visible: any 'y' copied before the refusal would
    // show up in the content or in the tail.
    put(cell, "abc");
    std::string tooLong(1025, 'y');
    const Outcome refused = attempt([&] { cell.putField(tooLong.data(), 1025); });
    EXPECT_TRUE(refused.thrown);
    EXPECT_EQ(refused.errorText, "Error - Buffer overflow in DataCell::putField\n");
    EXPECT_EQ(contentOf(cell), "abc");
    EXPECT_TRUE(tailIsZero(cell));
}

// The second value is four bytes shorter. If "cdef" stayed in storage, contentOf would not notice,
// because it reads only up to the length; tailIsZero does.
TEST(DataCellStorage, ShorterPutFieldZeroesTheOldTail) {
    FieldDescriptionXml description(R"(ElementName="F")");
    PlainCell cell(1, description.element());
    put(cell, "abcdef");
    put(cell, "xy");
    EXPECT_EQ(contentOf(cell), "xy");
    EXPECT_TRUE(tailIsZero(cell));
}

TEST(DataCellStorage, PutByteStopsAtCapacity) {
    FieldDescriptionXml description(R"(ElementName="F")");
    PlainCell cell(1, description.element());
    for (int i = 0; i < DataCell::kCapacity; ++i) ASSERT_NO_THROW(cell.putByte(static_cast<char>('a' + i % 26))) << i;
    const Outcome full = attempt([&] { cell.putByte('z'); });
    EXPECT_TRUE(full.thrown);
    EXPECT_EQ(full.errorText, "Error - Buffer overflow in DataCell::putByte\n");
    EXPECT_EQ(cell.length(), DataCell::kCapacity);
    // 1023 % 26 is 9, so the last byte is 'j', and a refused 'z' written over it would be noticed.
    EXPECT_EQ(cell.content()[DataCell::kCapacity - 1], static_cast<char>('a' + 1023 % 26));
}

TEST(DataCellStorage, GetFieldCopiesWithoutTerminatorAndClearFieldEmpties) {
    FieldDescriptionXml description(R"(ElementName="F")");
    PlainCell cell(1, description.element());
    put(cell, "hello");
    char buffer[DataCell::kCapacity];
    // The '#' bytes mark what getField leaves alone. The sixth one survives, so no terminator is
    // written and a caller has to use the returned length.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(cell.getField(buffer), 5);
    EXPECT_EQ(std::string(buffer, 6), "hello#");

    cell.clearField();
    EXPECT_EQ(cell.length(), 0);
    EXPECT_TRUE(tailIsZero(cell));
    EXPECT_EQ(cell.getField(buffer), 0);
}

// One call of padToMinimum. A status of 0 means it succeeded and 1 that it failed; expected is
// compared only for 0, err in both cases.
struct PadCase {
    std::string attributes;
    std::string input;
    char justification;
    std::int32_t minimum;
    std::int32_t status;
    std::string expected;
    std::string err = {};
};

// Justification R puts the fill in front: "123" with minimum 5 and fill '0' becomes "00123".
// Without a FillCharacter the fill is a blank. Content at or above the minimum stays as it is, so
// "abcdef" with minimum 4 is not cut. Limits are tested on the attribute text as well as on its
// value: the nineteen-digit MinLength is refused for its length although it amounts to 4.
TEST(DataCellPadding, PadToMinimumCases) {
    const std::vector<PadCase> cases = {
        {R"(FillCharacter="0")", "123", 'R', 5, 0, "00123"},
        {R"(FillCharacter="0")", "12345", 'R', 7, 0, "0012345"},
        {"", "123", 'R', 5, 0, "  123"},
        {R"(FillCharacter="*")", "ab", 'L', 4, 0, "ab**"},
        {R"(FillCharacter="*")", "abcdef", 'L', 4, 0, "abcdef"},
        {R"(FillCharacter="*")", "abcd", 'R', 4, 0, "abcd"},
        // Minimum 0: MinLength decides.
        {R"(MinLength="3")", "a", 'L', 0, 0, "a  "},
        // Only the first character of the fill counts.
        {R"(FillCharacter="xyz")", "a", 'L', 3, 0, "axx"},
        // An empty FillCharacter fills with zero bytes.
        {R"(FillCharacter="")", "a", 'L', 3, 0, std::string("a\0\0", 3)},
        // Any letter other than R pads behind.
        {R"(FillCharacter="-")", "a", 'X', 2, 0, "a-"},
        {R"(FillCharacter="-")", "", 'R', 1024, 0, std::string(1024, '-')},
        {R"(FillCharacter="wxyz")", "a", 'L', 3, 1, "",
         "Error - FillCharacter longer than 3 characters not supported : wxyz\n"},
        {R"(FillCharacter="0")", "a", 'R', 1025, 1, "", "Error - minimum length above 1024 not supported : 1025\n"},
        {R"(MinLength="1025")", "a", 'L', 0, 1, "",
         "Error - MinLength value not supported (0 to 1024 expected) : 1025\n"},
        {R"(MinLength="0000000000000000004")", "a", 'L', 0, 1, "",
         "Error - MinLength value too long for a number : 0000000000000000004\n"},
        {R"(MinLength="-2")", "a", 'L', 0, 1, "", "Error - MinLength value not supported (0 to 1024 expected) : -2\n"},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.attributes + " [" + c.input + "] " + c.justification + std::to_string(c.minimum));
        FieldDescriptionXml description(c.attributes);
        PlainCell cell(1, description.element());
        put(cell, c.input);
        const Outcome outcome = attempt([&] { cell.padToMinimum(c.justification, c.minimum); });
        EXPECT_EQ(outcome.status(), c.status);
        EXPECT_EQ(outcome.errorText, c.err);
        if (c.status == 0) {
            EXPECT_EQ(contentOf(cell), c.expected);
        }
        // Checked after failures too, because a refused padding must not leave fill bytes behind
        // the content.
        EXPECT_TRUE(tailIsZero(cell));
    }
}

// A minimum of 0 makes MinLength a required attribute, and its absence raises a ComError that
// names it. A positive minimum does not need MinLength, as the rows above with only a
// FillCharacter show.
TEST(DataCellPadding, PadToMinimumWithoutMinLengthRaisesComError) {
    FieldDescriptionXml description(R"(ElementName="F")");
    PlainCell cell(1, description.element());
    put(cell, "a");
    try {
        cell.padToMinimum('L', 0);
        FAIL() << "no ComError";
    } catch (const ComError& error) {
        EXPECT_EQ(error.code(), status::kTypeMismatch);
        EXPECT_NE(error.description().find("MinLength"), std::string::npos);
    }
}

// The text has 20 bytes. With shifts of 1, 3 and 19 the old and new positions overlap, so a plain
// forward copy would overwrite bytes it still has to read. At 20 the two ranges just touch. At 21
// and 40 they leave a gap of 1 or 20 bytes that has to be filled along with the old place of the
// text.
TEST(DataCellPadding, PadLeftMovesOverlappingContentIntact) {
    FieldDescriptionXml description("");
    PlainCell cell(1, description.element());
    const std::string text = "0123456789abcdefghij";
    // Shifts smaller than, equal to and larger than the content length.
    for (std::int32_t shift : {1, 3, 19, 20, 21, 40}) {
        SCOPED_TRACE(shift);
        put(cell, text);
        cell.padLeft(static_cast<std::int32_t>(text.size()) + shift, '.');
        EXPECT_EQ(contentOf(cell), std::string(static_cast<std::size_t>(shift), '.') + text);
    }
    put(cell, "x");
    // The width is capped at the capacity without a failure: 1023 fill bytes and the "x" make
    // 1024. padToMinimum differs here, as it refuses a minimum of 1025.
    cell.padLeft(5000, '.');
    EXPECT_EQ(contentOf(cell), std::string(1023, '.') + "x");
}

TEST(DataCellPadding, PadRightAppendsFill) {
    FieldDescriptionXml description("");
    PlainCell cell(1, description.element());
    put(cell, "ab");
    cell.padRight(5, '_');
    EXPECT_EQ(contentOf(cell), "ab___");
    // Padding behind is capped in the same way, so a width of 2000 ends at 1024.
    cell.padRight(2000, '_');
    EXPECT_EQ(cell.length(), DataCell::kCapacity);
}

// One row for a method that takes no arguments: put the input, call the method, compare the
// content. The tests of trimBlanks and normalizeNumber share it.
struct TextCase {
    std::string input;
    std::string expected;
};

// Bytes from 0x00 to 0x20 count as blanks, and only at the two ends, so "a b" keeps its space and
// "!" (0x21) is the first byte that stays. Bytes such as 0xA0 and 0xE9 must stay as well; compared
// as signed characters they would be negative and look smaller than a space. Zero bytes in front
// are skipped, but the first one after the text ends it.
TEST(DataCellTrimBlanks, RemovesControlBytesAndSpacesOnly) {
    const std::vector<TextCase> cases = {
        {"", ""},
        {"     ", ""},
        {"  abc  ", "abc"},
        {"\tabc\r\n", "abc"},
        {"abc", "abc"},
        {"a b", "a b"},
        {"\x01x\x1f", "x"},
        {"abc\xe9", "abc\xe9"},
        {"\xa0x\xa0", "\xa0x\xa0"},
        {std::string("\0\0ab\0", 5), "ab"},
        // The text ends at its first zero byte.
        {std::string("ab\0cd", 5), "ab"},
        {" !", "!"},
    };
    FieldDescriptionXml description("");
    PlainCell cell(1, description.element());
    for (const TextCase& c : cases) {
        SCOPED_TRACE("[" + c.input + "]");
        put(cell, c.input);
        cell.trimBlanks();
        EXPECT_EQ(contentOf(cell), c.expected);
        EXPECT_TRUE(tailIsZero(cell));
    }
    // A full cell has no zero byte behind its content, so the search for the end has to stop at
    // the capacity. Removing one blank at each end leaves 1022 bytes.
    std::string full(1024, 'q');
    full.front() = ' ';
    full.back() = '\n';
    put(cell, full);
    cell.trimBlanks();
    EXPECT_EQ(contentOf(cell), std::string(1022, 'q'));
}

// Blanks around the sign and zeros in front of the digits go, while zeros at the end of a fraction
// stay: "000123.40" becomes "123.40". A zero before the point goes too, so "0.50" becomes ".50",
// but a number of nothing but zeros keeps one, with its sign: "-000" becomes "-0". A sign without
// digits becomes empty. Of two signs one is left, as "- -5" gives "-5".
TEST(DataCellNormalizeNumber, CanonicalDecimalText) {
    const std::vector<TextCase> cases = {
        {"", ""},       {"-", ""},        {"+", ""},      {" -", ""},      {" +007 ", "+7"},        {"+007", "+7"},
        {"-000", "-0"}, {"000", "0"},     {"0", "0"},     {"0.50", ".50"}, {"-0.5", "-.5"},         {"12", "12"},
        {" -5", "-5"},  {"-  12", "-12"}, {"- -5", "-5"}, {"00012", "12"}, {"000123.40", "123.40"}, {"-0.50", "-.50"},
        {"100", "100"}, {"  ", ""},
    };
    FieldDescriptionXml description("");
    PlainCell cell(1, description.element());
    for (const TextCase& c : cases) {
        SCOPED_TRACE("[" + c.input + "]");
        put(cell, c.input);
        cell.normalizeNumber();
        EXPECT_EQ(contentOf(cell), c.expected);
        EXPECT_TRUE(tailIsZero(cell));
    }
    // A sign taken off in front leaves room for it before the longest digits.
    put(cell, "-" + std::string(1023, '9'));
    cell.normalizeNumber();
    EXPECT_EQ(contentOf(cell), "-" + std::string(1023, '9'));
}

// The terminator needs a place in the caller's buffer, so a name of 127 characters passes and one
// of 128 is refused. A missing ElementName raises ComError.
TEST(DataCellElementName, CopiesWithTerminatorOrRefusesLongNames) {
    FieldDescriptionXml named(R"(ElementName="Amount")");
    PlainCell cell(1, named.element());
    char name[DataCell::kElementNameSize];
    ASSERT_NO_THROW(cell.getElementName(name));
    EXPECT_STREQ(name, "Amount");

    const std::string longest(127, 'n');
    FieldDescriptionXml fits("ElementName=\"" + longest + "\"");
    PlainCell fitting(1, fits.element());
    ASSERT_NO_THROW(fitting.getElementName(name));
    EXPECT_EQ(std::string(name), longest);

    const std::string tooLong(128, 'n');
    FieldDescriptionXml overlong("ElementName=\"" + tooLong + "\"");
    PlainCell refused(1, overlong.element());
    const Outcome outcome = attempt([&] { refused.getElementName(name); });
    EXPECT_TRUE(outcome.thrown);
    EXPECT_EQ(outcome.errorText, "Error - ElementName longer than 127 characters not supported : " + tooLong + "\n");

    FieldDescriptionXml unnamed("");
    PlainCell anonymous(1, unnamed.element());
    EXPECT_THROW(anonymous.getElementName(name), ComError);
}

// An empty cell leaves the element out altogether. Otherwise each stored byte is taken as one
// character here: 0xE9 is written as the UTF-8 bytes C3 A9, and '&' is escaped.
TEST(DataCellAppendToXML, EmptyCellAddsNothingOtherwiseOneElement) {
    FieldDescriptionXml description(R"(ElementName="Name")");
    OutputDocument document;
    OutputDocument::NodeId record = document.appendElement(OutputDocument::kDocumentNode, "Rec");

    PlainCell empty(1, description.element());
    empty.appendToXML(document, record);
    // The search text has no closing bracket, so it would find an empty element in the short form
    // as well.
    EXPECT_EQ(document.serialize().find("<Name"), std::string::npos);

    PlainCell cell(2, description.element());
    put(cell, "caf\xe9 & co");
    cell.appendToXML(document, record);
    const std::string xml = document.serialize();
    EXPECT_NE(xml.find("<Rec><Name>caf\xc3\xa9 &amp; co</Name></Rec>"), std::string::npos) << xml;
}

TEST(DataCellAppendToXML, MissingElementNameRaisesComError) {
    FieldDescriptionXml description(R"(DataType="AN")");
    OutputDocument document;
    OutputDocument::NodeId record = document.appendElement(OutputDocument::kDocumentNode, "Rec");
    PlainCell cell(1, description.element());
    // The cell needs content for this check: an empty one adds no element and so has no need of a
    // name.
    put(cell, "x");
    EXPECT_THROW(cell.appendToXML(document, record), ComError);
}

}  // namespace
