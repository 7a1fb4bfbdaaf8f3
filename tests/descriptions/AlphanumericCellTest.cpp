// SPDX-License-Identifier: Apache-2.0
// Text cells: padding and truncation on the way out, blank removal on the way in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "failure/ComError.h"

using cell_test::CellCase;
using cell_test::lengthReport;
using cell_test::Step;

namespace {

TEST(AlphanumericCell, ConversionTable) {
    const std::vector<CellCase> cases = {
        {R"(DataType="AN" ElementName="Nm" Length="5")", "abc", Step::Fit, 0, "abc  "},
        {R"(DataType="AN" ElementName="Nm" Length="5" FillCharacter="*")", "abc", Step::Fit, 0, "abc**"},
        {R"(DataType="AN" ElementName="Nm" Length="5" Truncatable="true")", "abcdefg", Step::Fit, 0, "abcde"},
        {R"(DataType="AN" ElementName="Nm" Length="5" Truncatable="false")", "abcdefg", Step::Fit, 1, "",
         lengthReport("Nm", 5, "abcdefg")},
        {R"(DataType="AN" ElementName="Nm" Length="5" Truncatable="False")", "abcdefg", Step::Fit, 0, "abcde"},
        {R"(DataType="X12-AN" ElementName="Nm" MinLength="2" MaxLength="4")", "a", Step::Fit, 0, "a "},
        {R"(DataType="X12-AN" ElementName="Nm" MinLength="2" MaxLength="4")", "abcd", Step::Fit, 0, "abcd"},
        {R"(DataType="X12-ID" ElementName="Nm" MinLength="2" MaxLength="4" Truncatable="true")", "abcde", Step::Fit, 0,
         "abcd"},
        {R"(DataType="X12-ID" ElementName="Nm" MinLength="2" MaxLength="4" Truncatable="false")", "abcde", Step::Fit, 1,
         "", lengthReport("Nm", 4, "abcde")},
        // Length 0 or empty: MinLength and MaxLength decide.
        {R"(DataType="AN" ElementName="Nm" Length="0" MinLength="3" MaxLength="4" Truncatable="yes")", "a", Step::Fit,
         0, "a  "},
        {R"(DataType="AN" ElementName="Nm" Length="" MinLength="3" MaxLength="4" Truncatable="yes")", "abcdef",
         Step::Fit, 0, "abcd"},
        // Exactly the maximum: neither padded nor cut, and Truncatable is not needed.
        {R"(DataType="AN" ElementName="Nm" MinLength="1" MaxLength="4")", "abcd", Step::Fit, 0, "abcd"},
        {R"(DataType="AN" ElementName="Nm" Length="4")", "abcd", Step::Fit, 0, "abcd"},
        // A leading blank from XML stays in the legacy field.
        {R"(DataType="AN" ElementName="Nm" Length="5")", " ab", Step::FromXmlThenFit, 0, " ab  "},
        {R"(DataType="AN" ElementName="Nm")", "  x  ", Step::FromXml, 0, "  x  "},
        {R"(DataType="AN" ElementName="Nm")", "  abc  ", Step::ToXml, 0, "abc"},
        {R"(DataType="AN" ElementName="Nm")", "        ", Step::ToXml, 0, ""},
        {R"(DataType="AN" ElementName="Nm")", "tab\there\r\n", Step::ToXml, 0, "tab\there"},
        {R"(DataType="AN" ElementName="Nm" Length="2000")", "a", Step::Fit, 1, "",
         "Error - Length value not supported (0 to 1024 expected) : 2000\n"},
        {R"(DataType="AN" ElementName="Nm" MinLength="0" MaxLength="-1" Truncatable="true")", "a", Step::Fit, 1, "",
         "Error - MaxLength value not supported (0 or more expected) : -1\n"},
        // A huge maximum cannot be exceeded.
        {R"(DataType="AN" ElementName="Nm" MinLength="0" MaxLength="999999")", "abc", Step::Fit, 0, "abc"},
    };
    cell_test::runCases(cases);
}

TEST(AlphanumericCell, MissingRequiredAttributesRaiseComError) {
    const std::vector<std::string> descriptions = {
        R"(DataType="AN" ElementName="Nm" MaxLength="4")",                // no MinLength
        R"(DataType="AN" ElementName="Nm" MinLength="1")",                // no MaxLength
        R"(DataType="AN" ElementName="Nm" MinLength="1" MaxLength="2")",  // too long, no Truncatable
    };
    for (const std::string& attributes : descriptions) {
        SCOPED_TRACE(attributes);
        cell_test::FieldDescriptionXml description(attributes);
        CellSlot slot;
        DataCell& cell = slot.create(cellTypeFor("AN"), 1, description.element());
        cell_test::put(cell, "abc");
        EXPECT_THROW(cell.fitToField(), ComError);
    }
}

// Widths in characters (of UTF-8 here): a value is padded to that many characters and
// cut before a character, never inside one; "Björk" fits five characters in six bytes.
TEST(AlphanumericCell, WidthsInCharactersPadAndCutWholeCharacters) {
    const std::string bjork = "Bj\xC3\xB6rk";
    const std::string zoe = "Zo\xC3\xAB";
    const std::string euro = "\xE2\x82\xAC";
    const std::string e = "\xC3\xA9";
    std::string manyE;
    for (int i = 0; i < 500; ++i) manyE += e;
    const std::vector<CellCase> characters = {
        {R"(DataType="AN" ElementName="Nm" Length="5")", zoe, Step::Fit, 0, zoe + "  "},
        {R"(DataType="AN" ElementName="Nm" Length="5" Truncatable="false")", bjork, Step::Fit, 0, bjork},
        {R"(DataType="AN" ElementName="Nm" Length="5" Truncatable="true")", bjork + "man", Step::Fit, 0, bjork},
        {R"(DataType="AN" ElementName="Nm" Length="2" Truncatable="true")", euro + euro + euro, Step::Fit, 0,
         euro + euro},
        {R"(DataType="AN" ElementName="Nm" Length="5" Truncatable="false")", bjork + "m", Step::Fit, 1, "",
         lengthReport("Nm", 5, bjork + "m")},
        {R"(DataType="AN" ElementName="Nm" MinLength="3" MaxLength="4")", e, Step::Fit, 0, e + "  "},
        {R"(DataType="AN" ElementName="Nm" MinLength="3" MaxLength="4" Truncatable="yes")", e + e + e + e + e,
         Step::Fit, 0, e + e + e + e},
        // Five hundred characters of two bytes and five hundred blanks take more than a cell holds.
        {R"(DataType="AN" ElementName="Nm" Length="1000")", manyE, Step::Fit, 1, "",
         "Error - converted value longer than 1024 bytes for element : Nm\n"},
        // Numbers are ASCII: their widths are the same either way.
        {R"(DataType="N2" ElementName="Nm" Length="6" FillCharacter="0")", "160.00", Step::FromXmlThenFit, 0, "016000"},
    };
    cell_test::runCases(characters, &CharacterMeasure::utf8());
    // The same values with widths in bytes, as without the setting.
    const std::vector<CellCase> bytes = {
        {R"(DataType="AN" ElementName="Nm" Length="5")", zoe, Step::Fit, 0, zoe + " "},
        {R"(DataType="AN" ElementName="Nm" Length="5" Truncatable="false")", bjork, Step::Fit, 1, "",
         lengthReport("Nm", 5, bjork)},
        {R"(DataType="N2" ElementName="Nm" Length="6" FillCharacter="0")", "160.00", Step::FromXmlThenFit, 0, "016000"},
    };
    cell_test::runCases(bytes);
}

}  // namespace
