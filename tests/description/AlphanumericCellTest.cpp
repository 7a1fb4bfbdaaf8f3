// SPDX-License-Identifier: Apache-2.0
// Text cells: padding and truncation on the way out, blank removal on the way in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellTestSupport.h"
#include "common/ComError.h"

using cell_test::CellCase;
using cell_test::lengthReport;
using cell_test::Step;

namespace {

// Drives text cells through fitting, reading from XML and writing to XML. In the table each row
// gets its own description and cell from runCases, which stores the input, runs the step and
// compares status, content and error text. Fitting pads to a minimum and cuts at a maximum; a
// Length above 0 serves as both, otherwise MinLength and MaxLength do. The second test covers
// missing attributes, where the type of the exception matters, which the table does not check.
TEST(AlphanumericCell, ConversionTable) {
    // Cutting is refused only for the exact text false: with Length 5, "abcdefg" becomes "abcde"
    // for true and even for False, but fails for false. With 2 to 4 allowed, "a" gains one blank
    // and "abcd" stays as it is. On the way to XML blanks go from both ends and the line end from
    // the back, while a tab inside the text stays.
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
    // Where status is 1 the expected content is not compared, so its empty text in those rows
    // means nothing.
    cell_test::runCases(cases);
}

TEST(AlphanumericCell, MissingRequiredAttributesRaiseComError) {
    // Truncatable is looked up only when a value is too long: "abc" has 3 bytes against a maximum
    // of 2 in the last row, while the first two fail on a missing bound.
    const std::vector<std::string> descriptions = {
        R"(DataType="AN" ElementName="Nm" MaxLength="4")",                // no MinLength
        R"(DataType="AN" ElementName="Nm" MinLength="1")",                // no MaxLength
        R"(DataType="AN" ElementName="Nm" MinLength="1" MaxLength="2")",  // too long, no Truncatable
    };
    for (const std::string& attributes : descriptions) {
        SCOPED_TRACE(attributes);
        cell_test::FieldDescriptionXml description(attributes);
        CellSlot slot;
        // Creating and filling the cell must succeed in spite of the gap; the attributes are
        // missed only when the value is fitted.
        DataCell& cell = slot.create(cellTypeFor("AN"), 1, description.element());
        cell_test::put(cell, "abc");
        EXPECT_THROW(cell.fitToField(), ComError);
    }
}

}  // namespace
