// SPDX-License-Identifier: Apache-2.0
// The record's cells and terminator: cell creation by DataType, the cell limit, and
// the terminator and delimiter codes. Loading records from XML and writing them to
// XML belong to RecordWriter and RecordReader and are tested with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "descriptions/DataCell.h"
#include "descriptions/DescriptionTestSupport.h"
#include "descriptions/RecordHandler.h"
#include "failure/ComError.h"
#include "support/CompiledDescription.h"

namespace {

using description_test::attempt;
using description_test::Outcome;
using testing_support::CompiledDescription;

// The code must match exactly: a lower case letter or a trailing blank makes it unsupported,
// because nothing is folded or trimmed before the lookup.
TEST(RecordHandlerCreateDataCell, SelectsByDataTypeOrReportsTheCode) {
    struct Case {
        std::string dataType;
        bool created;
        std::string err;
    };
    // The last two rows sit on both sides of the length limit. X12- plus 27 letters is 31
    // characters and is looked up, giving the unsupported message; with 28 letters it is 32, and
    // the length message comes instead.
    const std::vector<Case> cases = {
        {"AN", true, ""},
        {"N", true, ""},
        {"N2", true, ""},
        {"X12-N3", true, ""},
        {"X12-TM", true, ""},
        {"x12-AN", false, "Error - Unsupported data type : x12-AN\n"},
        {"an", false, "Error - Unsupported data type : an\n"},
        {"X12-AN ", false, "Error - Unsupported data type : X12-AN \n"},
        {"", false, "Error - Unsupported data type : \n"},
        {"X12-" + std::string(27, 'Z'), false, "Error - Unsupported data type : X12-" + std::string(27, 'Z') + "\n"},
        {"X12-" + std::string(28, 'Z'), false,
         "Error - Data type code longer than 31 characters : X12-" + std::string(28, 'Z') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.dataType + "]");
        // The code goes into the XML text unescaped, so a row must not hold a quote, an ampersand
        // or a less-than sign.
        CompiledDescription xml("<Doc><F DataType=\"" + c.dataType + "\" ElementName=\"E\"/></Doc>");
        // A new handler for each row makes the expected index 0 after success and -1 after a
        // failure, whatever the rows before did.
        RecordHandler handler;
        DataCell* cell = nullptr;
        const Outcome outcome = attempt([&] { cell = &handler.createDataCell(7, xml.first("F")); });
        EXPECT_EQ(outcome.errorText, c.err);
        EXPECT_EQ(outcome.status(), c.created ? 0 : 1);
        if (c.created) {
            ASSERT_EQ(handler.lastCell(), 0);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell, handler.cell(0));
            EXPECT_EQ(cell->getFieldNumber(), 7);
            EXPECT_EQ(cell->getSubFieldNumber(), 0);
            EXPECT_EQ(cell->length(), 0);
            // Addresses are compared, not contents: the cell refers to the element of the compiled
            // description itself. The description is therefore declared before the handler and
            // outlives it.
            EXPECT_EQ(&cell->fieldDescription(), &xml.first("F"));
        } else {
            EXPECT_EQ(cell, nullptr);
            // A refused code must leave no half-made cell behind, so the count stays where it was
            // and slot 0 is still empty.
            EXPECT_EQ(handler.lastCell(), -1);
            EXPECT_EQ(handler.cell(0), nullptr);
        }
    }
}

// Fills a record to its limit, checks that the next cell is refused without disturbing the others,
// and then that clearing frees the slots for use again.
TEST(RecordHandlerCreateDataCell, HoldsAtMost100CellsPerRecord) {
    CompiledDescription xml("<Doc><F DataType=\"AN\" ElementName=\"E\"/></Doc>");
    const DescriptionElement& field = xml.first("F");
    RecordHandler handler;
    for (std::int32_t i = 0; i < RecordHandler::kMaxCells; ++i) {
        DataCell* cell = nullptr;
        ASSERT_NO_THROW(cell = &handler.createDataCell(i + 1, field)) << i;
        ASSERT_EQ(handler.cell(i), cell);
    }
    EXPECT_EQ(handler.lastCell(), 99);
    DataCell* refused = nullptr;
    const Outcome full = attempt([&] { refused = &handler.createDataCell(101, field); });
    EXPECT_TRUE(full.thrown);
    EXPECT_EQ(full.errorText, "Error - Array index out of range in RecordHandler::createDataCell\n");
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(handler.lastCell(), 99);
    // Field numbers were given as i + 1, so the cell at index 99 carries 100. Finding 101 here
    // would mean the refused call had overwritten the last cell.
    EXPECT_EQ(handler.cell(99)->getFieldNumber(), 100);

    handler.clearCells();
    EXPECT_EQ(handler.lastCell(), -1);
    EXPECT_EQ(handler.cell(0), nullptr);
    DataCell* cell = nullptr;
    ASSERT_NO_THROW(cell = &handler.createDataCell(1, field));
    EXPECT_EQ(handler.cell(0), cell);
}

// A missing attribute is a different failure from an empty one: DataType="" gives the unsupported
// type message, while no DataType at all raises a ComError with a type mismatch code.
TEST(RecordHandlerCreateDataCell, MissingDataTypeRaisesAComError) {
    CompiledDescription xml("<Doc><F ElementName=\"E\"/></Doc>");
    RecordHandler handler;
    try {
        static_cast<void>(handler.createDataCell(1, xml.first("F")));
        // This failure does not end the test, so the check below that no cell was added still
        // runs.
        ADD_FAILURE() << "no ComError";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kTypeMismatch);
    }
    EXPECT_EQ(handler.lastCell(), -1);
}

TEST(RecordHandlerCodes, SetRecordTerminator) {
    struct Case {
        std::string text;
        char first;
        char second;
    };
    // U stands for a line feed and W for carriage return and line feed; other single characters,
    // lower case u and the digit 7 among them, stand for themselves. Longer texts are read as
    // hexadecimal with an optional 0x, and only the low byte is kept: 13 gives 0x13 and 1FF gives
    // 0xFF. The two UTF-8 bytes C3 A9 are one character and give the byte E9.
    const std::vector<Case> cases = {
        {"U", '\n', 0},  {"W", '\r', '\n'}, {"|", '|', 0},   {"u", 'u', 0}, {"0A", '\n', 0},    {"0D", '\r', 0},
        {"1E", 0x1E, 0}, {"0x1e", 0x1E, 0}, {"13", 0x13, 0}, {"7", '7', 0}, {"1FF", '\xFF', 0}, {"\xC3\xA9", '\xE9', 0},
    };
    RecordHandler handler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        handler.setRecordTerminator("|");  // something else first: both bytes must be set
        // W leaves a line feed in the second byte, so a row that expects 0 there shows that the
        // old second byte was cleared.
        handler.setRecordTerminator("W");
        handler.setRecordTerminator(c.text);
        EXPECT_EQ(handler.recordTerminator()[0], c.first);
        EXPECT_EQ(handler.recordTerminator()[1], c.second);
    }
}

// Here U and W are plain characters, without the line end meaning they have as record terminators.
TEST(RecordHandlerCodes, CharacterFromTextAndItsCheck) {
    struct Case {
        std::string text;
        char character;
        bool valid;
    };
    const std::vector<Case> cases = {
        {",", ',', true},    {"2C", ',', true},     {"09", '\t', true},         {"7E", '~', true},
        {"13", 0x13, true},  {"U", 'U', true},      {"W", 'W', true},           {"0x7e", '~', true},
        {"0X2c", ',', true}, {"1FF", '\xFF', true}, {"\xC3\xA9", '\xE9', true},  // one character, two bytes of UTF-8
        {"", 0, false},      {"0x", 0, false},      {"zz", 0, false},           {"2G", 0x2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "]");
        // The conversion alone can't tell bad text from good: zz gives 0, and 2G gives 2 because
        // reading stops at the G. Callers that must reject such text need isCharacterText as well,
        // which refuses both.
        EXPECT_EQ(RecordHandler::characterFromText(c.text), c.character);
        EXPECT_EQ(RecordHandler::isCharacterText(c.text), c.valid);
    }
}

}  // namespace
