// SPDX-License-Identifier: Apache-2.0
// Date and time cells: characters moved by position between XML and legacy forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "failure/ComError.h"

using cell_test::CellCase;
using cell_test::Step;

namespace {

// Checks how date and time cells move characters between the XML form with separators and the
// legacy form, and how fitting pads or cuts the result. Most tests hand a table of descriptions,
// inputs and steps to cell_test::runCases, which makes a new cell for each row. Two tests drive
// the cell themselves, one for content that fills the capacity and one for missing attributes.
// Conversions go by length and position, or by slashes, and not by calendar or clock values, so
// month 13 passes. Failing rows append to the shared prefixes the content that the message quotes.
const std::string kDateError = "Error - Date field in incorrect format: ";
// Two blanks follow the colon here, one in the date message; the texts are compared exactly.
const std::string kTimeError = "Error - Time field in incorrect format:  ";

// From XML the content must be exactly ten bytes, and the bytes at the separator positions are
// dropped unseen, so "2003/04/15" works while a trailing blank fails. Towards XML blanks are
// trimmed first and eight bytes must remain, which is why an all-blank field is reported as empty
// text. In fitting, a Length other than 0 wins over MinLength: 10 against 12 adds two fill
// characters to the eight digits.
TEST(DateYYYYMMDDCell, ConversionTable) {
    const std::string d = R"(DataType="DYYYYMMDD" ElementName="Dt")";
    const std::vector<CellCase> cases = {
        {d, "2003-04-15", Step::FromXml, 0, "20030415"},
        {d, "2003/04/15", Step::FromXml, 0, "20030415"},
        {d, "2003-4-15", Step::FromXml, 1, "", kDateError + "2003-4-15\n"},
        {d, "2003-04-15 ", Step::FromXml, 1, "", kDateError + "2003-04-15 \n"},
        {d + R"( Length="10")", "2003-04-15", Step::FromXmlThenFit, 0, "20030415  "},
        {d + R"( Length="10" FillCharacter="x" MinLength="12")", "20030415", Step::Fit, 0, "20030415xx"},
        {d + R"( Length="0" MinLength="9")", "20030415", Step::Fit, 0, "20030415 "},
        {d + R"( MinLength="8")", "20030415", Step::Fit, 0, "20030415"},
        // No maximum check on dates.
        {d + R"( Length="4")", "20030415", Step::Fit, 0, "20030415"},
        {d, "20030415", Step::ToXml, 0, "2003-04-15"},
        {d, "  20030415  ", Step::ToXml, 0, "2003-04-15"},
        // Impossible dates and letters pass the length test and move by position.
        {d, "2003-13-45", Step::FromXml, 0, "20031345"},
        {d, "abcd-ef-gh", Step::FromXml, 0, "abcdefgh"},
        {d, "20030230", Step::ToXml, 0, "2003-02-30"},
        {d, "YYYYMMDD", Step::ToXml, 0, "YYYY-MM-DD"},
        {d, "2003041", Step::ToXml, 1, "", kDateError + "2003041\n"},
        {d, "        ", Step::ToXml, 1, "", kDateError + "\n"},
    };
    cell_test::runCases(cases);
}

// From XML the description's width picks the form: 6 drops the century and gives "030415", 8 keeps
// it. Towards XML the trimmed content decides instead, so " 030415 " is read as a six-digit date
// even in a field of width 8. Six digits get the century 20 whatever the year, so "991231" becomes
// "2099-12-31".
TEST(X12DateCell, ConversionTable) {
    const std::string dt6 = R"(DataType="X12-DT" ElementName="Dt" MinLength="6" MaxLength="6")";
    const std::string dt8 = R"(DataType="X12-DT" ElementName="Dt" MinLength="8" MaxLength="8")";
    const std::vector<CellCase> cases = {
        {dt6, "2003-04-15", Step::FromXml, 0, "030415"},
        {dt8, "2003-04-15", Step::FromXml, 0, "20030415"},
        {dt6, "2003-04-15", Step::FromXmlThenFit, 0, "030415"},
        {dt6, "03-04-15", Step::FromXml, 1, "", kDateError + "03-04-15\n"},
        {dt6, "030415", Step::ToXml, 0, "2003-04-15"},
        {dt6, "991231", Step::ToXml, 0, "2099-12-31"},
        {dt6, "031340", Step::ToXml, 0, "2003-13-40"},
        {dt8, "20030415", Step::ToXml, 0, "2003-04-15"},
        {dt8, " 030415 ", Step::ToXml, 0, "2003-04-15"},
        {dt8, "0304159", Step::ToXml, 1, "", kDateError + "0304159\n"},
    };
    cell_test::runCases(cases);
}

// Towards XML the parts are found by their slashes. Month and day may have one or two characters
// and are filled up with a zero, so "4/5/2003" gives "2003-04-05". An empty or three-character
// part fails, as does a year that does not have four characters.
TEST(DateMMDDYYYYCell, ConversionTable) {
    const std::string d = R"(DataType="DMMsDDsYYYY" ElementName="Dt")";
    const std::vector<CellCase> cases = {
        {d, "2003-04-15", Step::FromXml, 0, "04/15/2003"},
        {d, "2003-04-1", Step::FromXml, 1, "", kDateError + "2003-04-1\n"},
        {d + R"( Length="12" FillCharacter="_")", "2003-04-15", Step::FromXmlThenFit, 0, "04/15/2003__"},
        {d + R"( MinLength="11")", "04/15/2003", Step::Fit, 0, "04/15/2003 "},
        {d, "4/5/2003", Step::ToXml, 0, "2003-04-05"},
        {d, "04/15/2003", Step::ToXml, 0, "2003-04-15"},
        {d, "13/45/2003", Step::ToXml, 0, "2003-13-45"},
        {d, "2003-99-00", Step::FromXml, 0, "99/00/2003"},
        {d, " 12/1/2003 ", Step::ToXml, 0, "2003-12-01"},
        // A third slash at the very end is ignored.
        {d, "4/5/2003/", Step::ToXml, 0, "2003-04-05"},
        {d, "4/15/03", Step::ToXml, 1, "", kDateError + "4/15/03\n"},
        {d, "1/2/3/2004", Step::ToXml, 1, "", kDateError + "1/2/3/2004\n"},
        {d, "04/15/20031", Step::ToXml, 1, "", kDateError + "04/15/20031\n"},
        {d, "123/4/2003", Step::ToXml, 1, "", kDateError + "123/4/2003\n"},
        {d, "//2003", Step::ToXml, 1, "", kDateError + "//2003\n"},
        {d, "04152003", Step::ToXml, 1, "", kDateError + "04152003\n"},
    };
    cell_test::runCases(cases);
}

// From XML at least eight bytes are needed; the two colons go, and so does a point right after the
// seconds, while a "Z" or an offset stays. Fitting cuts to MaxLength without asking for
// Truncatable, so width 4 leaves "1230". Towards XML four digits get seconds of "00", and digits
// after the sixth become a fraction. The row with 1022 digits fails because two colons and a point
// would bring it to 1025 bytes.
TEST(X12TimeCell, ConversionTable) {
    const std::string tm8 = R"(DataType="X12-TM" ElementName="Tm" MinLength="4" MaxLength="8")";
    const std::string tm4 = R"(DataType="X12-TM" ElementName="Tm" MinLength="4" MaxLength="4")";
    const std::string tm6 = R"(DataType="X12-TM" ElementName="Tm" MinLength="4" MaxLength="6")";
    const std::vector<CellCase> cases = {
        {tm8, "12:30:45", Step::FromXml, 0, "123045"},
        {tm8, "12:30:45.25", Step::FromXmlThenFit, 0, "12304525"},
        {tm8, "12:30:45.2567", Step::FromXmlThenFit, 0, "12304525"},
        {tm4, "12:30:45.25", Step::FromXmlThenFit, 0, "1230"},
        {tm6, "12:30:45", Step::FromXmlThenFit, 0, "123045"},
        {tm8, "12:30:45Z", Step::FromXml, 0, "123045Z"},
        {tm8, "12:30", Step::FromXml, 1, "", kTimeError + "12:30\n"},
        {tm8, "99:61:75", Step::FromXml, 0, "996175"},
        {tm8, "12:30:45+01:00", Step::FromXml, 0, "123045+01:00"},
        {tm8, "1230", Step::ToXml, 0, "12:30:00"},
        {tm8, "123045", Step::ToXml, 0, "12:30:45"},
        {tm8, "12304525", Step::ToXml, 0, "12:30:45.25"},
        {tm8, " 1230 ", Step::ToXml, 0, "12:30:00"},
        {tm8, "12304", Step::ToXml, 0, "12:30:4"},
        {tm8, "123", Step::ToXml, 1, "", kTimeError + "123\n"},
        {tm8, std::string(1022, '1'), Step::ToXml, 1, "", kTimeError + std::string(1022, '1') + "\n"},
        {R"(DataType="X12-TM" ElementName="Tm" MaxLength="-4")", "1230", Step::Fit, 1, "",
         "Error - MaxLength value not supported (0 or more expected) : -4\n"},
    };
    cell_test::runCases(cases);
}

// Six digits and a fraction of 1015 make 1021 bytes; with two colons and a point the result is
// exactly 1024, the capacity. MaxLength 8 does not limit this direction.
TEST(X12TimeCell, LongestFractionStillFits) {
    cell_test::FieldDescriptionXml description(R"(DataType="X12-TM" ElementName="Tm" MaxLength="8")");
    CellSlot slot;
    DataCell& cell = slot.create(cellTypeFor("X12-TM"), 1, description.element());
    const std::string digits = "123045" + std::string(1015, '7');
    cell_test::put(cell, digits);
    ASSERT_NO_THROW(cell.convertToXML());
    EXPECT_EQ(cell_test::contentOf(cell), "12:30:45." + std::string(1015, '7'));
}

// Each row lacks the one attribute its step needs. Dates without a Length, or with 0, fall back on
// MinLength when fitted. The X12 date needs MaxLength already when converting from XML, and the
// X12 time needs it when fitted.
TEST(DateAndTimeCells, MissingLengthAttributesRaiseComError) {
    struct Case {
        std::string attributes;
        cell_test::Step step;
        std::string input;
    };
    const std::vector<Case> cases = {
        {R"(DataType="DYYYYMMDD" ElementName="Dt")", Step::Fit, "20030415"},
        {R"(DataType="DMMsDDsYYYY" ElementName="Dt" Length="0")", Step::Fit, "04/15/2003"},
        {R"(DataType="X12-DT" ElementName="Dt" MinLength="6")", Step::FromXml, "2003-04-15"},
        {R"(DataType="X12-TM" ElementName="Tm" MinLength="4")", Step::Fit, "123045"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        cell_test::FieldDescriptionXml description(c.attributes);
        const DescriptionElement& element = description.element();
        CellSlot slot;
        DataCell& cell = slot.create(cellTypeFor(element.text(Attribute::DataType)), 1, element);
        cell_test::put(cell, c.input);
        // The step runs without attempt around it, so the exception reaches the macro with its own
        // type.
        EXPECT_THROW(cell_test::runStep(cell, c.step), ComError);
    }
}

}  // namespace
