// SPDX-License-Identifier: Apache-2.0
// The envelope reader: the interchange header and its delimiters, the splitting of
// control segments (empty elements collapse), their limits, and the progress reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ByteSource.h"
#include "support/Outcome.h"
#include "x12/X12EnvelopeReader.h"

namespace {

using testing_support::outcomeOf;

// Exactly 106 characters: the element separator is the 4th, the component separator the 105th and
// the segment terminator the 106th. The cases below cut or alter it by these positions.
const std::string kHeader =
    "ISA*00*          *00*          *ZZ*SENDER         *ZZ*RECEIVER       *240314*0915*U*00401*000004721*0*T*>~";

class Envelope {
public:
    // Blocks of 7 bytes make the header and most longer segments run across block borders, so the
    // reader has to join them.
    explicit Envelope(const std::string& input, std::size_t blockSize = 7) {
        reader_.useInput(ByteSource::fromMemory(input, blockSize), "input.x12");
    }
    X12EnvelopeReader* operator->() { return &reader_; }
    X12EnvelopeReader& operator*() { return reader_; }
    // Reads the header and then the next segment.
    void start() {
        // The header comes first because it supplies the delimiters by which readRecord cuts the
        // next segment.
        ASSERT_EQ(reader_.readInterchangeHeader(), 0);
        ASSERT_GE(reader_.readRecord(), 0);
    }

private:
    X12EnvelopeReader reader_;
};

TEST(X12EnvelopeReader, HeaderGivesTheDelimitersAndTheValues) {
    Envelope envelope("\xEF\xBB\xBF" + kHeader + "\r\nGS*PO~");
    envelope.start();
    EXPECT_EQ(envelope->elementSeparator(), '*');
    EXPECT_EQ(envelope->componentSeparator(), '>');
    EXPECT_EQ(envelope->segmentTerminator(), '~');
    // Values keep their padding: the sender fills all 15 characters of its place.
    EXPECT_EQ(envelope->getControlValue("ISA", 6), "SENDER         ");
    EXPECT_EQ(envelope->getControlValue("ISA", 13), "000004721");
    // The last element is returned with the segment terminator still attached.
    EXPECT_EQ(envelope->getControlValue("ISA", 16), ">~");
    // The line end after the header and the byte-order mark before it are no data.
    EXPECT_EQ(envelope->segmentText(), "GS*PO");
    // The offset counts every input byte: 3 for the byte-order mark, 106 for the header and 2 for
    // the line end make 111. The header itself is segment 1.
    EXPECT_EQ(envelope->location(), "input.x12, segment 2 at byte offset 111");
}

TEST(X12EnvelopeReader, HeadersThatAreNone) {
    struct Case {
        std::string input;
        std::int32_t result;
        std::string err;
    };
    // SENDER without its 9 blanks puts the next separator at character 42, inside the place of the
    // sender. The case adds nine digits to bring the length back to 106, so that the layout is
    // what fails and not the length.
    const std::string shortIsa06 =
        "ISA*00*          *00*          *ZZ*SENDER*ZZ*RECEIVER       *240314*0915*U*00401*000004721*0*T*>~";
    // The colon after ZZ joins elements 5 and 6 into one, leaving 15 elements at an unchanged
    // length.
    const std::string fifteen =
        "ISA*00*          *00*          *ZZ:SENDER         *ZZ*RECEIVER       *240314*0915*U*00401*000004721*0*T*>~";
    // Input that ends before 106 characters is the end of input, without a message. The other
    // cases have the full length and fail on the tag, the number of elements, the layout or the
    // delimiters.
    const std::vector<Case> cases = {
        {kHeader.substr(0, 50), RecordReader::kEndOfInput, ""},
        {"", RecordReader::kEndOfInput, ""},
        // The byte-order mark is no part of the 106 characters.
        {"\xEF\xBB\xBF" + kHeader.substr(0, 103), RecordReader::kEndOfInput, ""},
        {"GS*" + kHeader.substr(3), 1,
         "Error - Not an interchange header segment for X12\nGS*" + kHeader.substr(3) + "\n"},
        {fifteen, 1,
         "Error - insufficient elements in control segment: \nExpected:  16  Found: 15 in ISA\n" + fifteen + "\n"},
        {shortIsa06 + "123456789", 1,
         "Error - Interchange header is not in its fixed layout of 106 characters: character 42 should not be the "
         "element separator *\n" +
             shortIsa06 + "123456789\n"},
        {kHeader.substr(0, 104) + ">>", 1,
         "Error - Interchange header uses one character for two delimiters: element separator *, component "
         "separator >, segment terminator >\n" +
             kHeader.substr(0, 104) + ">>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Envelope envelope(c.input);
        std::int32_t result = 1;
        const auto outcome = outcomeOf([&] { result = envelope->readInterchangeHeader(); });
        // A thrown failure counts as result 1, so the table can hold failures and returned codes
        // in one column.
        EXPECT_EQ(outcome.thrown ? 1 : result, c.result);
        EXPECT_EQ(outcome.errorText, c.err);
    }
}

TEST(X12EnvelopeReader, ControlSegmentsSplitWithEmptyElementsCollapsed) {
    struct Case {
        std::string segment;
        void (X12EnvelopeReader::*parse)();
        std::string err;
    };
    const std::string insufficient = "Error - insufficient elements in control segment: \n";
    // The number of elements is taken after empty ones are dropped: the second GS has eight places
    // but only 7 values. The segment with 32 P is 49 characters long, within the 127 for a GS, so
    // it reaches the limit of 31 for one element. Separators before the tag and after the last
    // value do no harm, as the last case shows.
    const std::vector<Case> cases = {
        {"GS*PO*A*B*20240314*0915*1*X", &X12EnvelopeReader::parseGroupHeader,
         insufficient + "Expected:  8  Found: 7 in GS\nGS*PO*A*B*20240314*0915*1*X\n"},
        {"GS*PO*A**20240314*0915*1*X*004010", &X12EnvelopeReader::parseGroupHeader,
         insufficient + "Expected:  8  Found: 7 in GS\nGS*PO*A**20240314*0915*1*X*004010\n"},
        {"IEA*1", &X12EnvelopeReader::parseInterchangeTrailer, insufficient + "Expected:  2  Found: 1 in IEA\nIEA*1\n"},
        {"GE", &X12EnvelopeReader::parseGroupTrailer, insufficient + "Expected:  2  Found: 0 in GE\nGE\n"},
        {"ST*850", &X12EnvelopeReader::parseTransactionSetHeader,
         insufficient + "Expected:  2  Found: 1 in ST\nST*850\n"},
        {"SE**", &X12EnvelopeReader::parseTransactionSetTrailer, insufficient + "Expected:  2  Found: 0 in SE\nSE**\n"},
        {"SE*" + std::string(32, '1') + "*1", &X12EnvelopeReader::parseTransactionSetTrailer,
         "Error - SE segment longer than 31 characters\nSE*" + std::string(32, '1') + "*1\n"},
        {"GS*" + std::string(32, 'P') + "*A*B*C*D*E*F*G", &X12EnvelopeReader::parseGroupHeader,
         "Error - Element 1 of the GS segment is longer than 31 characters: " + std::string(32, 'P') + "\nGS*" +
             std::string(32, 'P') + "*A*B*C*D*E*F*G\n"},
        {"GS" + std::string(126, '*') + "x", &X12EnvelopeReader::parseGroupHeader,
         "Error - GS segment longer than 127 characters\nGS" + std::string(126, '*') + "x\n"},
        {"**GS*PO*A*B*C*D*E*F*G***", &X12EnvelopeReader::parseGroupHeader, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        Envelope envelope(kHeader + c.segment + "~");
        envelope.start();
        // The reader is reached through operator* because an overloaded operator-> does not give
        // the class an operator->* for member pointers.
        EXPECT_EQ(outcomeOf([&] { ((*envelope).*c.parse)(); }).errorText, c.err);
    }

    // Values move up past empty elements; the slots beyond stay as they were.
    Envelope envelope(kHeader + "GS*PO*A**C*D*E*F*G*H~ST*850*0001*X1~ST*810* 2 ~");
    envelope.start();
    envelope->parseGroupHeader();
    // The empty third element is dropped, so C moves from place 4 to 3 and H from 9 to 8, which
    // also makes up the 8 values required.
    EXPECT_EQ(envelope->getControlValue("GS", 3), "C");
    EXPECT_EQ(envelope->getControlValue("GS", 8), "H");
    ASSERT_GE(envelope->readRecord(), 0);
    envelope->parseTransactionSetHeader();
    ASSERT_GE(envelope->readRecord(), 0);
    envelope->parseTransactionSetHeader();
    EXPECT_EQ(envelope->getControlValue("ST", 1), "810");
    // Blanks are data: an element of blanks and a digit is neither trimmed nor taken as empty.
    EXPECT_EQ(envelope->getControlValue("ST", 2), " 2 ");
    // The second ST has only two values, so slot 3 still holds X1 from the first. A caller cannot
    // tell from the slot alone which segment filled it.
    EXPECT_EQ(envelope->getControlValue("ST", 3), "X1");
}

TEST(X12EnvelopeReader, ControlValuesOfUnservedSegmentsAreAProgrammingError) {
    Envelope envelope(kHeader);
    // Values can be asked for ISA, GS and ST, as the tests above do; a request for SE fails with
    // this message whether or not such a segment was read.
    EXPECT_EQ(outcomeOf([&] { static_cast<void>(envelope->getControlValue("SE", 1)); }).errorText,
              "Programming error, you dummy!\nYou asked for SE 1\n");
}

TEST(X12EnvelopeReader, ReportsLineUpTheirValues) {
    Envelope envelope(kHeader + "GS*PO*A*B*20240314*0915*1*X*004010~GE*1*1~ST*850*0001~SE*2*0001~IEA*1*000004721~");
    // Only the header is read here, not the next segment as start() would do, because the loop
    // below reads one segment before each parse.
    ASSERT_EQ(envelope->readInterchangeHeader(), 0);
    testing::internal::CaptureStdout();
    envelope->reportInterchangeHeader();
    // The steps must stand in the order of the segments in the input, since each parses whatever
    // segment is current. GE before ST is no valid nesting, but these methods do not check the
    // order.
    for (void (X12EnvelopeReader::*step)() :
         {&X12EnvelopeReader::parseGroupHeader, &X12EnvelopeReader::parseGroupTrailer,
          &X12EnvelopeReader::parseTransactionSetHeader, &X12EnvelopeReader::parseTransactionSetTrailer,
          &X12EnvelopeReader::parseInterchangeTrailer}) {
        ASSERT_GE(envelope->readRecord(), 0);
        ((*envelope).*step)();
    }
    // The reports run only after all five segments are parsed, so each kind must keep its own
    // values: the group trailer still reports control number 1 after SE and IEA have been read.
    envelope->reportGroupHeader();
    envelope->reportGroupTrailer();
    envelope->reportTransactionSetHeader();
    envelope->reportTransactionSetTrailer();
    envelope->reportInterchangeTrailer();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "** Processing X12 Interchange ** \n"
              "    Sender ID:         SENDER         \n"
              "    Receiver ID:       RECEIVER       \n"
              "    Date:              240314\n"
              "    Time:              0915\n"
              "    Control Number:    000004721\n"
              "    Production/Test:   T\n\n"
              "  Processing Functional Group\n"
              "      Group Type ID:     PO\n"
              "      Sender ID:         A\n"
              "      Receiver ID:       B\n"
              "      Date:              20240314\n"
              "      Time:              0915\n"
              "      Control Number:    1\n"
              "      Agency:            X\n"
              "      Version/Release:   004010\n\n"
              "  Processed Functional Group\n"
              "      Included Sets:     1\n"
              "      Control Number:    1\n\n"
              "    Processing Transaction Set\n"
              "        Transaction Set ID:     850\n"
              "        Control Number:         0001\n\n"
              "    Processed Transaction Set\n"
              "        Included Segments:      2\n"
              "        Control Number:         0001\n\n"
              "Processed X12 Interchange\n"
              "    Included Groups    1\n"
              "    Control Number:    000004721\n\n");
}

}  // namespace
