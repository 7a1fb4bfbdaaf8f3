// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure/ComError.h"
#include "failure/Failure.h"
#include "flat/FlatRecordWriter.h"
#include "flat/FlatTestSupport.h"
#include "io/ByteSink.h"
#include "xml/XmlNode.h"

namespace {

using description_xml::field;
using description_xml::flatDescription;
using description_xml::record;
using flat_test::Compiled;
using flat_test::Outcome;
using flat_test::outcomeOf;

// A description whose document also holds the record elements to write, in <Data>;
// the records are written to memory.
class WriterOn {
public:
    // The members are built in declaration order, not in the order of this list: sink_ writes into
    // output_, and writer_ takes both the tree of description_ and sink_, so each must follow what
    // it uses.
    WriterOn(const std::string& format, const std::string& grammar, const std::string& data,
             const std::string& tagInfo = "<TagInfo Offset=\"0\" Length=\"3\"/>")
        : description_(withData(flatDescription(format, grammar, tagInfo), data)),
          sink_(ByteSink::toMemory(output_)),
          writer_(description_.tree(), sink_) {}

    // Loads and writes every element of <Data>, each against the record description
    // whose ElementName is its name, then flushes the output. The first failure is thrown.
    void writeAll() {
        for (XmlNode element = description_.document().firstElementByTagName("Data").firstElementChild(); element;
             element = element.nextElementSibling()) {
            // Reset for each element, so an element with no matching description cannot be written
            // with the one found for the element before it.
            const DescriptionElement* recordDescription = nullptr;
            // There is no break, so if two descriptions share an ElementName the later one is
            // used.
            for (const DescriptionElement* d : description_.tree().elementsNamed("RecordDescription"))
                if (d->text(Attribute::ElementName) == element.name()) recordDescription = d;
            writer_.loadRecord(element, required(recordDescription, "record description"));
            writer_.writeRecord(*recordDescription);
        }
        // Reached after the loop has written each element. A record that throws leaves the loop
        // first, so tests of failures look at output() without this flush having run.
        if (!sink_.flush()) throw Failure();
    }
    // Closes the sink before output_ is read, so call it after the last write. It can also be
    // called after writeAll() has thrown, to see what reached the output.
    std::string output() {
        EXPECT_TRUE(sink_.close());
        return output_;
    }

private:
    // Puts <Data> just before the closing tag of the description. The text must contain that tag:
    // otherwise find() gives npos and insert() throws std::out_of_range.
    static std::string withData(std::string text, const std::string& data) {
        const std::string end = "</FlatFileDescription>";
        text.insert(text.find(end), "<Data>" + data + "</Data>");
        return text;
    }

    // Keep these four in this order. Destruction runs in reverse, so the writer goes before the
    // sink, and the sink before the string it writes to.
    Compiled description_;
    std::string output_;
    ByteSink sink_;
    FlatRecordWriter writer_;
};

// Must stay above kGrammar and kNames, which are built from it when the constants of this file are
// initialized, in order of definition.
const std::string kText = "DataType=\"AN\" FillCharacter=\"*\" Truncatable=\"true\"";
// A number that is not padded by its cell (no Length rule), so short content shows the zero bytes.
const std::string kUnpadded = "DataType=\"X12-N0\" MinLength=\"0\" MaxLength=\"9\" FillCharacter=\"#\"";

// With the three-byte tag at 0, Head has A at 3 to 6 and B at 8 to 10, which leaves position 7
// uncovered. Item ends after position 7, so it is shorter than Head. Long has a seven-letter tag
// and its field at 6, so positions 3 to 5 stay free once the tag is cut.
const std::string kGrammar = record("Head", "HD", field(1, 3, 4, "A", kText) + field(2, 8, 3, "B", kText)) +
                             record("Item", "IT", field(1, 3, 5, "N", kUnpadded)) +
                             record("Long", "LONGTAG", field(1, 6, 2, "L", kText));

TEST(FlatRecordWriter, FixedRecordsHaveTheFixedLengthBlanksAndTheirTag) {
    // Length 14 is more than any layout here needs: Head ends at 11, Item and Long at 8, so each
    // record shows trailing blanks.
    WriterOn on("<Fixed Length=\"14\"/>", kGrammar,
                "<Head><A>ab</A><B>xyz</B></Head><Head><B>q</B></Head><Item><N>42</N></Item><Long><L>z</L></Long>");
    const Outcome written = outcomeOf([&] { on.writeAll(); });
    ASSERT_FALSE(written.thrown) << written.errorText;
    // The explicit length keeps the zero bytes, at which a plain C string would end. The Item
    // literal is split after the tag because "\042" would be read as one octal escape. Head adds
    // up as 3 tag + 4 + 1 gap + 3 + 3 blanks = 14.
    const std::string expected = std::string("HD\0ab** xyz   ", 14)    // AN padded by its cell; gap at 7 blank
                                 + std::string("HD\0**** q**   ", 14)  // A absent: its fill character
                                 + std::string(
                                       "IT\0"
                                       "42\0\0\0"
                                       "      ",
                                       14)                             // short content: zero bytes
                                 + std::string("LON   z*      ", 14);  // tag cut to TagInfo Length
    EXPECT_EQ(on.output(), expected);
}

TEST(FlatRecordWriter, TerminatedRecordsEndAfterTheirLastFieldWithZeroBytesInTheGaps) {
    // The order of the elements matters: Item, 8 bytes before its terminator, follows a Head of
    // 11, so bytes left over from Head would show up. The empty Head then has both fields filled.
    // "W" ends records with \r\n.
    WriterOn on("<Terminated RecordTerminator=\"W\"/>", kGrammar,
                "<Head><A>abcd</A><B>xyz</B></Head><Item><N>7</N></Item><Head/>");
    const Outcome written = outcomeOf([&] { on.writeAll(); });
    ASSERT_FALSE(written.thrown) << written.errorText;
    const std::string expected = std::string("HD\0abcd\0xyz\r\n", 13)  // position 7 is covered by no field
                                 + std::string(
                                       "IT\0"
                                       "7\0\0\0\0\r\n",
                                       10)  // nothing left of the longer record
                                 + std::string("HD\0****\0***\r\n", 13);
    EXPECT_EQ(on.output(), expected);
}

TEST(FlatRecordWriter, OneByteTerminatorAndTagOffset) {
    // The terminator is given as the hex code of "|". The tag sits between the fields: A takes 0
    // to 1, the tag 2 to 3 and B 4 to 5, so the one-letter tag "H" is followed by a zero byte.
    WriterOn on("<Terminated RecordTerminator=\"7C\"/>",
                record("Head", "H", field(1, 0, 2, "A", kText) + field(2, 4, 2, "B", kText)),
                "<Head><A>12</A><B>34</B></Head><Head><A>5</A></Head>", "<TagInfo Offset=\"2\" Length=\"2\"/>");
    const Outcome written = outcomeOf([&] { on.writeAll(); });
    ASSERT_FALSE(written.thrown) << written.errorText;
    // Split after \x00 because a hex escape takes every hex digit that follows, here the 34 of the
    // data. Each record is 6 bytes and the terminator, 14 for both.
    EXPECT_EQ(on.output(), std::string("12H\x00"
                                       "34|5*H\0**|",
                                       14));
}

TEST(FlatRecordWriter, AbsentFieldsNeedAFillCharacter) {
    {
        WriterOn on("<Fixed Length=\"8\"/>",
                    record("Head", "HD",
                           field(1, 3, 2, "A", kText) + field(2, 5, 3, "B", "DataType=\"AN\" FillCharacter=\"\"")),
                    "<Head><A>ab</A></Head>");
        const Outcome written = outcomeOf([&] { on.writeAll(); });
        ASSERT_FALSE(written.thrown) << written.errorText;
        EXPECT_EQ(on.output(), std::string("HD\0ab\0\0\0", 8)) << "an empty FillCharacter fills with zero bytes";
    }
    {
        // Here B has no FillCharacter attribute at all, unlike the empty one above, and being
        // absent it cannot be filled.
        WriterOn on("<Fixed Length=\"8\"/>",
                    record("Head", "HD", field(1, 3, 2, "A", kText) + field(2, 5, 3, "B", "DataType=\"AN\"")),
                    "<Head><A>ab</A></Head>");
        EXPECT_THROW(on.writeAll(), ComError);
    }
}

TEST(FlatRecordWriter, CellFailuresAndUnusableFieldsEndTheRecord) {
    {
        // Three characters meet a field of two that may not be cut. The error text names the field
        // and its length, then shows the content.
        WriterOn on("<Fixed Length=\"8\"/>",
                    record("Head", "HD", field(1, 3, 2, "A", "DataType=\"AN\" Truncatable=\"false\"")),
                    "<Head><A>abc</A></Head>");
        const Outcome outcome = outcomeOf([&] { on.writeAll(); });
        EXPECT_TRUE(outcome.thrown);
        EXPECT_EQ(outcome.errorText,
                  "Error - element content longer than destination field and truncation not allowed\nA 2\nabc\n");
        EXPECT_EQ(on.output(), "") << "nothing of the failed record is written";
    }
    {
        // The field would end at 16580 + 4 = 16584, two bytes past the limit of 16582, although
        // its content is short.
        WriterOn on("<Terminated RecordTerminator=\"U\"/>", record("Head", "HD", field(1, 16580, 4, "A", kText)),
                    "<Head><A>ab</A></Head>");
        const Outcome outcome = outcomeOf([&] { on.writeAll(); });
        EXPECT_TRUE(outcome.thrown);
        const std::string& err = outcome.errorText;
        EXPECT_NE(err.find("Error - field does not fit into a record of 16582 bytes : A"), std::string::npos) << err;
    }
}

TEST(FlatRecordWriter, AFailedWriteIsReported) {
    ByteSink full;
    // On Linux this device accepts being opened but fails writes as if the disk were full.
    if (!full.create("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Compiled doc(flatDescription("<Fixed Length=\"8\"/>", record("Head", "HD", field(1, 3, 2, "A", kText))));
    FlatRecordWriter writer(doc.tree(), full);
    // No loadRecord() comes first, so A is absent and gets its fill character. The record is short
    // enough to stay in the buffer, so the error first shows at flush().
    const Outcome buffered = outcomeOf([&] { writer.writeRecord(doc.first("RecordDescription")); });
    ASSERT_FALSE(buffered.thrown) << "buffered: " << buffered.errorText;
    EXPECT_FALSE(full.flush());
    EXPECT_TRUE(outcomeOf([&] { writer.writeRecord(doc.first("RecordDescription")); }).thrown) << "the failure stays";
}

// Widths in characters of UTF-8: every field takes its length in characters, padded and
// cut on character boundaries; the tag too; a fixed record is that many characters.
const std::string kNames =
    record("Emp", "EM",
           field(1, 2, 5, "Name", "DataType=\"AN\" FillCharacter=\" \" Truncatable=\"true\"") +
               field(2, 7, 3, "Code", kText)) +
    record("Boss", "B\xC3\xB6ss", field(1, 2, 5, "Name", "DataType=\"AN\" Truncatable=\"false\""));
const std::string kTagInCharacters = "<TagInfo Offset=\"0\" Length=\"2\"/>" + description_xml::kWidthsInCharacters;

TEST(FlatRecordWriter, PositionsInCharactersKeepWholeCharacters) {
    // Declared before the writer so that the code page is set when the description is compiled and
    // stays set until the writer is gone.
    const flat_test::CodePageOfLocale utf8("C.UTF-8");
    // Emp needs 2 + 5 + 3 = 10 characters, leaving two blanks of 12. The first record is 15 bytes
    // long, since "ë" takes two and "€" three. "Björk" in Boss is 5 characters but 6 bytes, so
    // counting bytes would refuse it, as its field may not be truncated.
    WriterOn on("<Fixed Length=\"12\"/>", kNames,
                "<Emp><Name>Zo\xC3\xAB</Name><Code>\xE2\x82\xAC"
                "1</Code></Emp>"
                "<Emp><Name>Bj\xC3\xB6rkman</Name></Emp>"
                "<Boss><Name>Bj\xC3\xB6rk</Name></Boss>"
                "<Emp><Name>\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9</Name><Code>a</Code></Emp>",
                kTagInCharacters);
    const Outcome written = outcomeOf([&] { on.writeAll(); });
    ASSERT_FALSE(written.thrown) << written.errorText;
    // The literals break where the next character is a hex digit, such as 1, B or a, which would
    // otherwise be drawn into the escape before it.
    EXPECT_EQ(on.output(),
              "EMZo\xC3\xAB  \xE2\x82\xAC"
              "1*  "                 // padded to 5 and 3 characters; blanks after
              "EMBj\xC3\xB6rk***  "  // cut after 5 characters; Code absent: its fill
              "B\xC3\xB6"
              "Bj\xC3\xB6rk     "  // the tag cut to 2 characters; "Björk" fits 5
              "EM\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
              "a**  ");
}

TEST(FlatRecordWriter, TerminatedRecordsInCharactersEndAfterTheirLastField) {
    const flat_test::CodePageOfLocale utf8("C.UTF-8");
    // A covers characters 2 to 4 and B 6 to 7, so position 5 is the gap.
    const std::string grammar = record("Emp", "EM", field(1, 2, 3, "A", kText) + field(2, 6, 2, "B", kText));
    {
        // The first record is 8 characters but 11 bytes, 12 with its terminator; the second is 8
        // and 9. Together they make the 21 bytes expected below.
        WriterOn on("<Terminated RecordTerminator=\"U\"/>", grammar,
                    "<Emp><A>\xC3\xB6</A><B>\xE2\x82\xAC</B></Emp><Emp><A>x</A></Emp>", kTagInCharacters);
        const Outcome written = outcomeOf([&] { on.writeAll(); });
        ASSERT_FALSE(written.thrown) << written.errorText;
        // Position 5 lies in no field: a zero byte, as in bytes.
        EXPECT_EQ(on.output(), std::string("EM\xC3\xB6**\0\xE2\x82\xAC*\nEMx**\0**\n", 21));
    }
    {
        // The terminator is found in the bytes of B, behind the two-byte characters of A.
        WriterOn on("<Terminated RecordTerminator=\"U\"/>", grammar, "<Emp><A>\xC3\xB6\xC3\xB6</A><B>&#10;</B></Emp>",
                    kTagInCharacters);
        const Outcome written = outcomeOf([&] { on.writeAll(); });
        EXPECT_TRUE(written.thrown);
        // B is shown already padded to its two characters, the line feed escaped as \x0A and
        // followed by the fill character.
        EXPECT_EQ(written.errorText,
                  "Error - Value of B cannot be written to the flat file (it holds the record terminator): \\x0A*\n");
        EXPECT_EQ(on.output(), "");
    }
    {
        // Seventeen fields of 255 four-byte characters: 4337 positions, but more bytes than a
        // record holds.
        std::string fields;
        std::string data;
        std::string grin;
        for (int i = 0; i < 255; ++i) grin += "\xF0\x9F\x98\x80";
        for (int i = 0; i < 17; ++i) {
            const std::string name = "F" + std::to_string(i);
            // Fields lie back to back behind the two-character tag: F0 starts at 2, F1 at 257 and
            // F16 at 4082.
            fields += field(i + 1, 2 + 255 * i, 255, name, kText);
            data += "<" + name + ">" + grin + "</" + name + ">";
        }
        // The layout passes by position, since 2 + 17 * 255 = 4337, so construction succeeds. The
        // content comes to 2 + 17 * 255 * 4 = 17342 bytes, and the error appears when the record
        // is written.
        WriterOn on("<Terminated RecordTerminator=\"U\"/>", record("Emp", "EM", fields), "<Emp>" + data + "</Emp>",
                    kTagInCharacters);
        const Outcome written = outcomeOf([&] { on.writeAll(); });
        EXPECT_TRUE(written.thrown);
        EXPECT_EQ(written.errorText,
                  "Error - A record of Emp takes more than 16582 bytes and cannot be written to the flat file\n");
        EXPECT_EQ(on.output(), "");
    }
}

TEST(FlatRecordWriter, LayoutsInCharactersAreCheckedInCharacters) {
    const Outcome outcome = outcomeOf([] {
        // Code ends at 7 + 3 = 10, one character past the fixed length of 9. No record is written:
        // setting up the description and the writer is enough to raise the error.
        Compiled doc(flatDescription("<Fixed Length=\"9\"/>", kNames, kTagInCharacters));
        ByteSink sink;
        FlatRecordWriter writer(doc.tree(), sink);
    });
    EXPECT_EQ(outcome.errorText,
              "Error - Field Code of Emp (offset 7, length 3) does not fit into the fixed records of 9 characters\n");
    const Outcome unknown = outcomeOf([] {
        // Length 12 suits the layouts of kNames, so the unknown Widths value is what fails here.
        Compiled doc(flatDescription("<Fixed Length=\"12\"/>", kNames,
                                     "<TagInfo Offset=\"0\" Length=\"2\"/><Widths value=\"glyphs\"/>"));
        ByteSink sink;
        FlatRecordWriter writer(doc.tree(), sink);
    });
    EXPECT_EQ(unknown.errorText, "Error - Widths value is neither bytes nor characters: \"glyphs\"\n");
}

}  // namespace
