// SPDX-License-Identifier: Apache-2.0
// Decimal number cells with an explicit point, plain and with the X12 length rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "failure/ComError.h"

using cell_test::CellCase;
using cell_test::lengthReport;
using cell_test::Step;

namespace {

// Here the point counts towards MaxLength: with a limit of 5, "123.456" becomes "123.4" and
// "1234.5" keeps its bare point as "1234.". Only decimals may be cut. With a limit of 4,
// "12345.67" first loses its decimals and then fails, so the report shows "12345" and not the
// input. Zero fill goes between sign and digits ("-00012.5"), while blank fill goes before the
// sign ("   -12.5").
TEST(DecimalCell, ConversionTable) {
    const std::string r = R"(DataType="R" ElementName="Price")";
    // The settings are joined as plain text, so every appended piece must start with a blank to
    // keep the attributes apart.
    const std::string max5 = r + R"( MinLength="1" MaxLength="5" Truncatable="true")";
    const std::vector<CellCase> cases = {
        {r, " +12.5 ", Step::FromXml, 0, "12.5"},
        {r, "-12.5", Step::FromXml, 0, "-12.5"},
        {max5, "123.456", Step::Fit, 0, "123.4"},
        {max5, "12345.67", Step::Fit, 0, "12345"},
        {max5, "1234.5", Step::Fit, 0, "1234."},
        {max5, "123456", Step::Fit, 1, "", lengthReport("Price", 5, "123456")},
        {r + R"( MinLength="1" MaxLength="4" Truncatable="true")", "12345.67", Step::Fit, 1, "",
         lengthReport("Price", 4, "12345")},
        {r + R"( MinLength="1" MaxLength="5" Truncatable="false")", "123.456", Step::Fit, 1, "",
         lengthReport("Price", 5, "123.456")},
        {r + R"( Length="8" FillCharacter="0")", "-12.5", Step::Fit, 0, "-00012.5"},
        {r + R"( Length="8")", "-12.5", Step::Fit, 0, "   -12.5"},
        {r + R"( Length="8" FillCharacter="0")", "+1.5", Step::FromXmlThenFit, 0, "000001.5"},
        {r + R"( MinLength="3" MaxLength="5")", "1.5", Step::Fit, 0, "1.5"},
        {r, "000123.40", Step::ToXml, 0, "123.40"},
        {r, "0.5", Step::ToXml, 0, ".5"},
        {r, "-0.50", Step::ToXml, 0, "-.50"},
        {r, "    ", Step::ToXml, 0, ""},
    };
    cell_test::runCases(cases);
}

// Sign, point and exponent letter take no room in the X12 limit: "-12.25" and "1.5E3" both fit a
// maximum of 4. The limit in an expected report grows with such characters, 5 for "123.456" and
// "12345E2" but 4 for "12345", whose point was cut first. MinLength pads with zeros after the sign
// even when FillCharacter is "*", so "-1.5" becomes "-01.5" for a minimum of 3.
TEST(X12DecimalCell, ConversionTable) {
    const std::string x = R"(DataType="X12-R" ElementName="Rate")";
    const std::string max4 = x + R"( MinLength="1" MaxLength="4" Truncatable="true")";
    // Ends in a blank because the refused value and a newline follow it; " -0 " is reported
    // without its outer blanks.
    const std::string special = "Error - unsupported special value for Element data type:  Rate X12-R ";
    const std::vector<CellCase> cases = {
        {x, "INF", Step::FromXml, 1, "", special + "INF\n"},
        {x, "-INF", Step::FromXml, 1, "", special + "-INF\n"},
        {x, "NaN", Step::FromXml, 1, "", special + "NaN\n"},
        {x, " -0 ", Step::FromXml, 1, "", special + "-0\n"},
        {x, "-0.0", Step::FromXml, 0, "-0.0"},
        {x, "0", Step::FromXml, 0, "0"},
        {x, "1.5e3", Step::FromXml, 0, "1.5E3"},
        {x, "+2.5", Step::FromXml, 0, "2.5"},
        {max4, "1.5", Step::Fit, 0, "1.5"},
        {max4, "-12.25", Step::Fit, 0, "-12.25"},
        {max4, "123.456", Step::Fit, 0, "123.4"},
        {max4, "1234.5", Step::Fit, 0, "1234."},
        {max4, "1234.56", Step::Fit, 0, "1234."},
        {max4, "12.345", Step::Fit, 0, "12.34"},
        {max4, "12345.6", Step::Fit, 1, "", lengthReport("Rate", 4, "12345")},
        {max4, "1E10", Step::Fit, 0, "1E10"},
        {max4, "12345E2", Step::Fit, 1, "", lengthReport("Rate", 5, "12345E2")},
        {max4, "1.5e3", Step::FromXmlThenFit, 0, "1.5E3"},
        {x + R"( MinLength="1" MaxLength="4" Truncatable="false")", "123.456", Step::Fit, 1, "",
         lengthReport("Rate", 5, "123.456")},
        {x + R"( MinLength="3" MaxLength="6")", "5", Step::Fit, 0, "005"},
        {x + R"( MinLength="3" MaxLength="6")", "-1.5", Step::Fit, 0, "-01.5"},
        {x + R"( MinLength="3" MaxLength="6" FillCharacter="*")", "7", Step::Fit, 0, "007"},
        {x, "000123.40", Step::ToXml, 0, "123.40"},
        {x, "-0.50", Step::ToXml, 0, "-.50"},
    };
    cell_test::runCases(cases);
}

// The description leaves Truncatable out. "12.5" has three digits, within the limit of 4, and must
// fit without the setting; "12345.6" is too long, and only then does the absence raise a ComError.
TEST(X12DecimalCell, TruncatableIsReadOnlyForTooLongValues) {
    cell_test::FieldDescriptionXml description(R"(DataType="X12-R" ElementName="Rate" MinLength="1" MaxLength="4")");
    CellSlot slot;
    DataCell& cell = slot.create(cellTypeFor("X12-R"), 1, description.element());
    cell_test::put(cell, "12.5");
    EXPECT_NO_THROW(cell.fitToField());
    cell_test::put(cell, "12345.6");
    EXPECT_THROW(cell.fitToField(), ComError);
}

}  // namespace
