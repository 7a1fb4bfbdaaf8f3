// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ByteSink.h"
#include "common/ComError.h"
#include "common/Failure.h"
#include "common/XmlNode.h"
#include "flat/FlatRecordWriter.h"
#include "flat/FlatTestSupport.h"

namespace {

using flat_test::Compiled;
using flat_test::description;
using flat_test::field;
using flat_test::Outcome;
using flat_test::outcomeOf;
using flat_test::recordDescription;

// A description whose document also holds the record elements to write, in <Data>;
// the records are written to memory.
class WriterOn {
public:
    // The data goes into the description document itself, so one compile yields both the grammar
    // tree and the elements to write. With the default tag position the first three bytes of a
    // record hold its tag.
    WriterOn(const std::string& format, const std::string& grammar, const std::string& data,
             const std::string& tagInfo = "<TagInfo Offset=\"0\" Length=\"3\"/>")
        : description_(withData(description(format, grammar, tagInfo), data)),
          sink_(ByteSink::toMemory(output_)),
          writer_(description_.tree(), sink_) {}

    // Loads and writes every element of <Data>, each against the record description
    // whose ElementName is its name, then flushes the output. The first failure is thrown.
    void writeAll() {
        for (XmlNode element = description_.document().firstElementByTagName("Data").firstElementChild(); element;
             element = element.nextElementSibling()) {
            const DescriptionElement* recordDescription = nullptr;
            // The loop runs on after a match, so of several descriptions with the same ElementName
            // the last one counts. Without a match the pointer stays null, and the dereference
            // below relies on required() not returning then.
            for (const DescriptionElement* d : description_.tree().elementsNamed("RecordDescription"))
                if (d->text(Attribute::ElementName) == element.name()) recordDescription = d;
            // Loading turns the child elements into cells and writing lays them out, so the two
            // calls must stay paired and in this order for each element.
            writer_.loadRecord(element, required(recordDescription, "record description"));
            writer_.writeRecord(*recordDescription);
        }
        // Records may still be buffered after writeRecord has returned, so a failure of the sink
        // can show up only here.
        if (!sink_.flush()) throw Failure();
    }
    // Closes the sink before reading the bytes it collected, so it belongs after the last write.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::string output() {
        EXPECT_TRUE(sink_.close());
        return output_;
    }

private:
    // Works on its own copy of the text and puts <Data> last inside the root element, behind the
    // grammar. The closing tag must be present: otherwise find gives npos and insert throws
    // std::out_of_range.
    static std::string withData(std::string text, const std::string& data) {
        const std::string end = "</FlatFileDescription>";
        text.insert(text.find(end), "<Data>" + data + "</Data>");
        return text;
    }

    // Members are built in this order: the sink needs output_, and the writer needs both the
    // description's tree and the sink. Reordering them would hand out objects that do not exist
    // yet.
    Compiled description_;
    std::string output_;
    ByteSink sink_;
    FlatRecordWriter writer_;
};

const std::string kText = "DataType=\"AN\" FillCharacter=\"*\" Truncatable=\"true\"";
// A number that is not padded by its cell (no Length rule), so short content shows the zero bytes.
const std::string kUnpadded = "DataType=\"X12-N0\" MinLength=\"0\" MaxLength=\"9\" FillCharacter=\"#\"";

// Must stay below kText and kUnpadded, which it reads during initialisation. Head has A at 3 to 6
// and B at 8 to 10, leaving byte 7 uncovered; Item has N at 3 to 7; Long has L at 6 and 7, leaving
// 3 to 5 uncovered.
const std::string kGrammar = recordDescription("Head", "HD", field(1, 3, 4, "A", kText) + field(2, 8, 3, "B", kText)) +
                             recordDescription("Item", "IT", field(1, 3, 5, "N", kUnpadded)) +
                             recordDescription("Long", "LONGTAG", field(1, 6, 2, "L", kText));

TEST(FlatRecordWriter, FixedRecordsHaveTheFixedLengthBlanksAndTheirTag) {
    WriterOn on("<Fixed Length=\"14\"/>", kGrammar,
                "<Head><A>ab</A><B>xyz</B></Head><Head><B>q</B></Head><Item><N>42</N></Item><Long><L>z</L></Long>");
    const Outcome written = outcomeOf([&] { on.writeAll(); });
    ASSERT_FALSE(written.thrown) << written.errorText;
    // The explicit lengths keep the embedded zero bytes, at which a plain C string would end. The
    // Item literal is split because \0 directly followed by 42 would be read as the single octal
    // escape \042.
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
    WriterOn on("<Terminated RecordTerminator=\"W\"/>", kGrammar,
                "<Head><A>abcd</A><B>xyz</B></Head><Item><N>7</N></Item><Head/>");
    const Outcome written = outcomeOf([&] { on.writeAll(); });
    ASSERT_FALSE(written.thrown) << written.errorText;
    // Head takes 3 + 4 + 1 + 3 bytes plus the two of the terminator, 13 in all. Item ends at byte
    // 8, so its terminator directly follows N and the record has 10 bytes.
    const std::string expected = std::string("HD\0abcd\0xyz\r\n", 13)  // position 7 is covered by no field
                                 + std::string(
                                       "IT\0"
                                       "7\0\0\0\0\r\n",
                                       10)  // nothing left of the longer record
                                 + std::string("HD\0****\0***\r\n", 13);
    EXPECT_EQ(on.output(), expected);
}

TEST(FlatRecordWriter, OneByteTerminatorAndTagOffset) {
    // The tag lies between the fields: A at 0 and 1, the tag at 2 and 3, B at 4 and 5, then the
    // one terminator byte 7C, which makes 7 bytes per record. The one-letter tag leaves a zero
    // byte at 3.
    WriterOn on("<Terminated RecordTerminator=\"7C\"/>",
                recordDescription("Head", "H", field(1, 0, 2, "A", kText) + field(2, 4, 2, "B", kText)),
                "<Head><A>12</A><B>34</B></Head><Head><A>5</A></Head>", "<TagInfo Offset=\"2\" Length=\"2\"/>");
    const Outcome written = outcomeOf([&] { on.writeAll(); });
    ASSERT_FALSE(written.thrown) << written.errorText;
    // The literal is split after \x00 because a hex escape takes in every hex digit that follows,
    // here 34.
    EXPECT_EQ(on.output(), std::string("12H\x00"
                                       "34|5*H\0**|",
                                       14));
}

TEST(FlatRecordWriter, AbsentFieldsNeedAFillCharacter) {
    {
        WriterOn on(
            "<Fixed Length=\"8\"/>",
            recordDescription("Head", "HD",
                              field(1, 3, 2, "A", kText) + field(2, 5, 3, "B", "DataType=\"AN\" FillCharacter=\"\"")),
            "<Head><A>ab</A></Head>");
        const Outcome written = outcomeOf([&] { on.writeAll(); });
        ASSERT_FALSE(written.thrown) << written.errorText;
        EXPECT_EQ(on.output(), std::string("HD\0ab\0\0\0", 8)) << "an empty FillCharacter fills with zero bytes";
    }
    {
        // B is absent from the data as before, but now its description has no FillCharacter
        // attribute at all, which is not the same as an empty one.
        WriterOn on(
            "<Fixed Length=\"8\"/>",
            recordDescription("Head", "HD", field(1, 3, 2, "A", kText) + field(2, 5, 3, "B", "DataType=\"AN\"")),
            "<Head><A>ab</A></Head>");
        EXPECT_THROW(on.writeAll(), ComError);
    }
}

TEST(FlatRecordWriter, CellFailuresAndUnusableFieldsEndTheRecord) {
    {
        // Three characters meet a Length of 2, and Truncatable forbids cutting them.
        WriterOn on("<Fixed Length=\"8\"/>",
                    recordDescription("Head", "HD", field(1, 3, 2, "A", "DataType=\"AN\" Truncatable=\"false\"")),
                    "<Head><A>abc</A></Head>");
        const Outcome outcome = outcomeOf([&] { on.writeAll(); });
        EXPECT_TRUE(outcome.thrown);
        EXPECT_EQ(outcome.errorText,
                  "Error - element content longer than destination field and truncation not allowed\nA 2\nabc\n");
        EXPECT_EQ(on.output(), "") << "nothing of the failed record is written";
    }
    {
        // The field would end at 16580 + 4 = 16584, two bytes past the record size named in the
        // message.
        WriterOn on("<Terminated RecordTerminator=\"U\"/>",
                    recordDescription("Head", "HD", field(1, 16580, 4, "A", kText)), "<Head><A>ab</A></Head>");
        const Outcome outcome = outcomeOf([&] { on.writeAll(); });
        EXPECT_TRUE(outcome.thrown);
        const std::string& err = outcome.errorText;
        EXPECT_NE(err.find("Error - field does not fit into a record of 16582 bytes : A"), std::string::npos) << err;
    }
}

TEST(FlatRecordWriter, AFailedWriteIsReported) {
    // On Linux this device opens normally but fails each write as if the disk were full.
    ByteSink full;
    if (!full.create("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Compiled doc(description("<Fixed Length=\"8\"/>", recordDescription("Head", "HD", field(1, 3, 2, "A", kText))));
    FlatRecordWriter writer(doc.tree(), full);
    // No cells are loaded, so A is written as its fill character. The 8 bytes only reach the
    // buffer, which is why this call succeeds and the flush after it fails.
    const Outcome buffered = outcomeOf([&] { writer.writeRecord(doc.first("RecordDescription")); });
    ASSERT_FALSE(buffered.thrown) << "buffered: " << buffered.errorText;
    EXPECT_FALSE(full.flush());
    EXPECT_TRUE(outcomeOf([&] { writer.writeRecord(doc.first("RecordDescription")); }).thrown) << "the failure stays";
}

}  // namespace
