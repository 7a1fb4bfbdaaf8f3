// SPDX-License-Identifier: Apache-2.0
// The form a value must have to enter a number cell, per cell type and direction: what
// converted to a number before still converts to the same, and what converted to no
// number (a letter, a second sign or point, a separator, an inner blank) fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellTestSupport.h"

using cell_test::CellCase;
using cell_test::Step;

namespace {

std::string notANumber(const std::string& value, const std::string& type, const std::string& name) {
    return "Error - " + value + " is not a number of type " + type + " for " + name + "\n";
}

// Values no number cell takes, in either direction, with the value the message shows.
struct Malformed {
    std::string input;
    std::string shown;
};
const std::vector<Malformed> kMalformedEverywhere = {
    {"abc", "abc"},
    {"1,234.56", "1,234.56"},
    {"12.3.4", "12.3.4"},
    {"1 234", "1 234"},
    {" --5 ", "--5"},
    {"+-5", "+-5"},
    {"5-", "5-"},
    {".", "."},
    {"-.", "-."},
    {"12a", "12a"},
    {"0x10", "0x10"},
    {"\t1/2\t", "1/2"},
    {"2024-01-15", "2024-01-15"},
};

// Runs every malformed value through `step` of a cell of `type`: each must fail with the
// one message line.
void expectAllRefused(const std::string& type, Step step) {
    std::vector<CellCase> cases;
    for (const Malformed& m : kMalformedEverywhere)
        cases.push_back(
            {"DataType=\"" + type + "\" ElementName=\"Amt\"", m.input, step, 1, "", notANumber(m.shown, type, "Amt")});
    cell_test::runCases(cases);
}

TEST(NumberCheck, MalformedValuesFailEveryNumberTypeInBothDirections) {
    for (const char* type : {"N", "N2", "N0", "X12-N", "X12-N2", "R", "X12-R"}) {
        SCOPED_TRACE(type);
        expectAllRefused(type, Step::ToXml);
        expectAllRefused(type, Step::FromXml);
    }
}

TEST(NumberCheck, ImpliedDecimalTypesFromLegacy) {
    const std::string n2 = R"(DataType="N2" ElementName="Amt")";
    const std::string x2 = R"(DataType="X12-N2" ElementName="Amt")";
    const std::string n0 = R"(DataType="N0" ElementName="Qty")";
    const std::vector<CellCase> cases = {
        // As before: digits, a sign, blanks around, and blanks between the sign and the
        // digits of a fixed-width field; nothing but blanks and a sign gives no value.
        {n2, "  1234 ", Step::ToXml, 0, "12.34"},
        {n2, "-   12", Step::ToXml, 0, "-.12"},
        {n2, "+5", Step::ToXml, 0, "+0.05"},
        {n2, " - ", Step::ToXml, 0, ""},
        {n2, "", Step::ToXml, 0, ""},
        // A point the sender wrote states the value: it is not implied a second time.
        {n2, "25.00", Step::ToXml, 0, "25.00"},
        {x2, "25.00", Step::ToXml, 0, "25.00"},
        {n2, "0025.5", Step::ToXml, 0, "25.50"},
        {n2, "-.5", Step::ToXml, 0, "-.50"},
        {n2, "7.", Step::ToXml, 0, "7.00"},
        {n2, "0.", Step::ToXml, 0, "0.00"},
        {n2, "1.125", Step::ToXml, 0, "1.125"},
        {n0, "25.00", Step::ToXml, 0, "25.00"},
        {n0, "0.", Step::ToXml, 0, "0."},
        // No exponent for implied decimals.
        {n2, "1e5", Step::ToXml, 1, "", notANumber("1e5", "N2", "Amt")},
        {x2, "1E5", Step::ToXml, 1, "", notANumber("1E5", "X12-N2", "Amt")},
        // A second sign was taken over silently before (--5 gave -0.05).
        {n2, "--5", Step::ToXml, 1, "", notANumber("--5", "N2", "Amt")},
        // The checks that failed a value before still come first.
        {n2, std::string(70, 'x'), Step::ToXml, 1, "",
         "Error - number longer than 63 characters not supported for element Amt : " + std::string(70, 'x') + "\n"},
        {R"(DataType="N64" ElementName="Amt")", "abc", Step::ToXml, 1, "", "Error - Unsupported data type : N64\n"},
    };
    cell_test::runCases(cases);
}

TEST(NumberCheck, ImpliedDecimalTypesFromXml) {
    const std::string n2 = R"(DataType="N2" ElementName="Amt")";
    const std::vector<CellCase> cases = {
        {n2, " 12.3 ", Step::FromXml, 0, "1230"},
        {n2, "+7", Step::FromXml, 0, "700"},
        {n2, "-", Step::FromXml, 0, "-00"},
        // XML text has no blanks between a sign and its digits (- 5 became "- 500").
        {n2, "- 5", Step::FromXml, 1, "", notANumber("- 5", "N2", "Amt")},
        {n2, "1e5", Step::FromXml, 1, "", notANumber("1e5", "N2", "Amt")},
        {R"(DataType="X12-N0" ElementName="Qty" MinLength="1" MaxLength="9")", "1.5E3", Step::FromXmlThenFit, 1, "",
         notANumber("1.5E3", "X12-N0", "Qty")},
    };
    cell_test::runCases(cases);
}

TEST(NumberCheck, DecimalTypes) {
    const std::string r = R"(DataType="R" ElementName="Price")";
    const std::string x = R"(DataType="X12-R" ElementName="Rate")";
    const std::vector<CellCase> cases = {
        {r, " 000123.40", Step::ToXml, 0, "123.40"},
        {r, "1.5E3", Step::ToXml, 0, "1.5E3"},
        {r, "-2e-3", Step::ToXml, 0, "-2e-3"},
        {r, "1.e5", Step::ToXml, 0, "1.e5"},
        {r, "+ 5", Step::ToXml, 0, "+5"},
        {r, "0.", Step::ToXml, 0, "0."},
        {r, "-00.E2", Step::ToXml, 0, "-0.E2"},
        {r, "  ", Step::ToXml, 0, ""},
        {r, "1e", Step::ToXml, 1, "", notANumber("1e", "R", "Price")},
        {r, "1e+", Step::ToXml, 1, "", notANumber("1e+", "R", "Price")},
        {r, "e5", Step::ToXml, 1, "", notANumber("e5", "R", "Price")},
        {r, ".e5", Step::ToXml, 1, "", notANumber(".e5", "R", "Price")},
        {r, "1e5.5", Step::ToXml, 1, "", notANumber("1e5.5", "R", "Price")},
        {r, "1E5E5", Step::ToXml, 1, "", notANumber("1E5E5", "R", "Price")},
        {r, "INF", Step::ToXml, 1, "", notANumber("INF", "R", "Price")},
        {r, "+1.5e3", Step::FromXml, 0, "1.5e3"},
        {r, "- 5", Step::FromXml, 1, "", notANumber("- 5", "R", "Price")},
        {x, "1.5e3", Step::FromXml, 0, "1.5E3"},
        {x, "-0.0", Step::FromXml, 0, "-0.0"},
        {x, "1E-3", Step::ToXml, 0, "1E-3"},
        // The special values keep their own message.
        {x, "NaN", Step::FromXml, 1, "", "Error - unsupported special value for Element data type:  Rate X12-R NaN\n"},
        {x, "NaNa", Step::FromXml, 1, "", notANumber("NaNa", "X12-R", "Rate")},
    };
    cell_test::runCases(cases);
}

}  // namespace
