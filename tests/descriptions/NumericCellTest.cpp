// SPDX-License-Identifier: Apache-2.0
// Implied-decimal number cells, plain and with the X12 length rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellTestSupport.h"

using cell_test::CellCase;
using cell_test::lengthReport;
using cell_test::Step;

namespace {

// Each row gives the cell's attributes, the value, the step to run, 0 for success or 1 for
// failure, the expected result and, on failure, the exact message. FromXml takes the point out and
// leaves as many implied decimals as the type has, filling with zeros or dropping the surplus
// without rounding: for N2, 12.3 becomes 1230 and 12.345 becomes 1234. ToXml puts the point back,
// so 1234 becomes 12.34.
TEST(NumericCell, ConversionTable) {
    const std::string n2 = R"(DataType="N2" ElementName="Amt")";
    // N0 and plain N both have no decimals, so a fraction is cut off rather than rounded: 12.9
    // gives 12 for either.
    const std::string n0 = R"(DataType="N0" ElementName="Amt")";
    // In the Fit rows the sign counts towards Length, and zero fill goes between sign and digits:
    // -12 in six places is -00012, while blank fill goes before the sign. -123456 needs seven
    // places and fails. Truncatable does not let a number be cut: 123456 with MaxLength 5 is
    // refused. ToXml keeps uneven leading zeros that a change must preserve: 12 gives 00.12, but
    // -12 gives -.12.
    const std::vector<CellCase> cases = {
        {n2, "12.3", Step::FromXml, 0, "1230"},
        {n2, "12.345", Step::FromXml, 0, "1234"},
        {n2, "12", Step::FromXml, 0, "1200"},
        {n2, ".5", Step::FromXml, 0, "50"},
        {n2, "-1.5", Step::FromXml, 0, "-150"},
        {n2, "+7", Step::FromXml, 0, "700"},
        {n2, "  3.25 ", Step::FromXml, 0, "325"},
        {n2, "   ", Step::FromXml, 0, ""},
        {n0, "12.9", Step::FromXml, 0, "12"},
        {R"(DataType="N" ElementName="Amt")", "12.9", Step::FromXml, 0, "12"},
        {R"(DataType="N" ElementName="Amt")", "42", Step::FromXml, 0, "42"},
        {n2 + R"( Length="6" FillCharacter="0")", "1234", Step::Fit, 0, "001234"},
        {n2 + R"( Length="6" FillCharacter="0")", "-12", Step::Fit, 0, "-00012"},
        {n2 + R"( Length="6")", "-12", Step::Fit, 0, "   -12"},
        {n2 + R"( Length="6" FillCharacter="0")", "+5", Step::Fit, 0, "+00005"},
        {n2 + R"( Length="6" FillCharacter="0")", "-123456", Step::Fit, 1, "", lengthReport("Amt", 6, "-123456")},
        {n2 + R"( MinLength="3" MaxLength="5" FillCharacter="0")", "7", Step::Fit, 0, "007"},
        {n2 + R"( MinLength="3" MaxLength="5" Truncatable="true")", "123456", Step::Fit, 1, "",
         lengthReport("Amt", 5, "123456")},
        {n2 + R"( Length="8" FillCharacter="0")", "-1.5", Step::FromXmlThenFit, 0, "-0000150"},
        {n2, "1234", Step::ToXml, 0, "12.34"},
        {n2, "5", Step::ToXml, 0, "0.05"},
        {n2, "0", Step::ToXml, 0, "0.00"},
        {n2, "12", Step::ToXml, 0, "00.12"},
        {n2, "00012", Step::ToXml, 0, "00.12"},
        {n2, "-123", Step::ToXml, 0, "-1.23"},
        {n2, "-12", Step::ToXml, 0, "-.12"},
        {n2, "-5", Step::ToXml, 0, "-0.05"},
        {n2, "007", Step::ToXml, 0, "0.07"},
        {n2, "      ", Step::ToXml, 0, ""},
        {n0, "  0042 ", Step::ToXml, 0, "42"},
        {R"(DataType="N-1" ElementName="Amt")", "5", Step::ToXml, 1, "", "Error - Unsupported data type : N-1\n"},
        {R"(DataType="N64" ElementName="Amt")", "5", Step::FromXml, 1, "", "Error - Unsupported data type : N64\n"},
        // Numbers of up to 63 characters are converted; longer ones are refused.
        {R"(DataType="N63" ElementName="Amt")", std::string(63, '1'), Step::FromXml, 0,
         std::string(63, '1') + std::string(63, '0')},
        {n2, " " + std::string(64, '1') + " ", Step::FromXml, 1, "",
         "Error - number longer than 63 characters not supported for element Amt : " + std::string(64, '1') + "\n"},
        {n2, std::string(1000, '1'), Step::FromXml, 1, "",
         "Error - number longer than 63 characters not supported for element Amt : " + std::string(1000, '1') + "\n"},
        {n2, "-" + std::string(62, '1'), Step::ToXml, 0, "-" + std::string(60, '1') + ".11"},
        {n2, "   000" + std::string(63, '2'), Step::ToXml, 0, std::string(61, '2') + ".22"},
        {n2, std::string(64, '3'), Step::ToXml, 1, "",
         "Error - number longer than 63 characters not supported for element Amt : " + std::string(64, '3') + "\n"},
    };
    // The 63 character limit is measured after outer blanks and, in the ToXml row, leading zeros
    // are gone: three blanks, 000 and 63 digits still convert. The limit holds for the input, not
    // the result, since N63 turns 63 digits into 126.
    cell_test::runCases(cases);
}

// Unlike the plain number cells, X12 cells leave the sign out of both length limits.
TEST(X12NumericCell, ConversionTable) {
    const std::string x0 = R"(DataType="X12-N0" ElementName="Qty" MinLength="3" MaxLength="5")";
    // With limits 4 and 6, -12 is padded to -0012, five characters with its sign, and -123456
    // passes with six digits. When -1234567 is refused, the report shows the digits without the
    // sign.
    const std::string x46 = R"(DataType="X12-N" ElementName="Qty" MinLength="4" MaxLength="6")";
    const std::vector<CellCase> cases = {
        {x46, "12", Step::Fit, 0, "0012"},
        {x46, "-12", Step::Fit, 0, "-0012"},
        {x46, "-123456", Step::Fit, 0, "-123456"},
        {x46, "1234567", Step::Fit, 1, "", lengthReport("Qty", 6, "1234567")},
        {x46, "-1234567", Step::Fit, 1, "", lengthReport("Qty", 6, "1234567")},
        {x0, "-7", Step::FromXmlThenFit, 0, "-007"},
        {x0, "123456", Step::FromXmlThenFit, 1, "", lengthReport("Qty", 5, "123456")},
        // FillCharacter and Length are not X12 attributes: zero padding to MinLength.
        {x0 + R"( FillCharacter="*" Length="9")", "1", Step::Fit, 0, "001"},
        {R"(DataType="X12-N2" ElementName="Qty" MinLength="1" MaxLength="9")", "-12.5", Step::FromXmlThenFit, 0,
         "-1250"},
        {R"(DataType="X12-N2" ElementName="Qty")", "-5", Step::ToXml, 0, "-0.05"},
        {R"(DataType="X12-N3" ElementName="Qty")", "1234", Step::ToXml, 0, "1.234"},
        // The sign put back would not fit after padding to the whole content.
        {R"(DataType="X12-N" ElementName="Qty" MinLength="1024" MaxLength="1024")", "-1", Step::Fit, 1, "",
         "Error - converted value longer than 1024 bytes for element : Qty\n"},
    };
    cell_test::runCases(cases);
}

}  // namespace
