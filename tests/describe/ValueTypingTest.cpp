// SPDX-License-Identifier: Apache-2.0
// The data type of a field from all its sample values: a number, date or time type only
// when every value converts to XML in that type's form and back unchanged, through the
// cells; and the lexical forms the schemas state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "describe/ValueForm.h"
#include "describe/ValueTyping.h"
#include "text/CodePage.h"

namespace {

// One field with its sample values and the typing expected for it. The CSV test leaves attributes
// empty and does not compare them.
struct TypingCase {
    std::vector<std::string> values;
    std::string dataType;
    std::string attributes;
};

// Types one field from scratch: the values are all added before choose() is called, because one
// value that does not fit a form rules that form out for the whole field. The attribute text is
// handed out only when the caller passes a place for it.
std::string typed(ValueTyping::Format format, const std::vector<std::string>& values,
                  std::string* attributes = nullptr) {
    // Declared before typing, which is given it, so that it is destroyed after it.
    CellRoundTrips cells;
    ValueTyping typing(format, cells);
    for (const std::string& value : values) typing.add(value);
    const FieldTyping type = typing.choose();
    if (attributes != nullptr) *attributes = type.attributes;
    return type.dataType;
}

TEST(ValueTyping, CsvColumnsKeepTheirTextUnlessEveryValueComesBack) {
    // The code page is set up before any value goes through a cell; ASSERT leaves the test if that
    // fails, so the cases do not run without it.
    ASSERT_TRUE(CodePage::initialize());
    // A value may look like a number or date and still make the column text, since its exact
    // spelling has to come back. In {"12345678", "20240115"} the first value would be month 56, so
    // the date type drops out and the number type, which fits both, remains. A column of empty
    // values is text.
    const TypingCase cases[] = {
        {{"1250", "-7", "0"}, "N0", ""},
        {{"12.50", "3", "-1.5", "1e3"}, "R", ""},
        {{"20240115", "20231231"}, "DYYYYMMDD", ""},
        {{"01/15/2024", "12/31/2023"}, "DMMsDDsYYYY", ""},
        {{"007"}, "AN", ""},       // the zeros would go
        {{"0.50"}, "AN", ""},      // .50 comes back
        {{"4/5/2003"}, "AN", ""},  // 04/05/2003 comes back
        {{"+5"}, "AN", ""},        // the plus sign would go
        {{" 12"}, "AN", ""},       // the blank would go
        {{"1,234.56"}, "AN", ""},  // no number form
        {{"20241399"}, "N0", ""},  // no calendar date: a number
        {{"12345678", "20240115"}, "N0", ""},
        {{"1250", "SO-1"}, "AN", ""},
        {{"", ""}, "AN", ""},
    };
    for (const TypingCase& c : cases)
        EXPECT_EQ(typed(ValueTyping::Format::Csv, c.values), c.dataType) << testing::PrintToString(c.values);
}

TEST(ValueTyping, X12ElementsGetLengthsThatHoldEveryValue) {
    ASSERT_TRUE(CodePage::initialize());
    // Number lengths count digits only: "-345" has length 3, as have "-21.4" and "1.5E3", where
    // sign, point and E are left out. Text lengths count blanks too, so " PADDED " has 8
    // characters. Times of 4 and of 6 digits each fit X12-TM alone, but mixed in one field they
    // become text.
    const TypingCase cases[] = {
        {{"20240314", "20231231"}, "X12-DT", "MinLength=\"8\" MaxLength=\"8\""},
        {{"240314"}, "X12-DT", "MinLength=\"6\" MaxLength=\"6\""},
        {{"12", "-345"}, "X12-N0", "MinLength=\"1\" MaxLength=\"3\" Truncatable=\"false\""},
        {{"4.75", "-21.4", "1.5E3"}, "X12-R", "MinLength=\"1\" MaxLength=\"3\" Truncatable=\"false\""},
        {{"0915", "2359"}, "X12-TM", "MinLength=\"1\" MaxLength=\"4\""},
        {{"091530"}, "X12-TM", "MinLength=\"1\" MaxLength=\"6\""},
        {{"0915", "091530"}, "X12-AN", "MinLength=\"1\" MaxLength=\"6\" Truncatable=\"false\""},
        {{"2460"}, "X12-N0", "MinLength=\"1\" MaxLength=\"4\" Truncatable=\"false\""},  // no clock time
        {{"00"}, "X12-AN", "MinLength=\"1\" MaxLength=\"2\" Truncatable=\"false\""},
        {{"ACME DC", " PADDED "}, "X12-AN", "MinLength=\"1\" MaxLength=\"8\" Truncatable=\"false\""},
    };
    for (const TypingCase& c : cases) {
        std::string attributes;
        EXPECT_EQ(typed(ValueTyping::Format::X12, c.values, &attributes), c.dataType)
            << testing::PrintToString(c.values);
        // Holds what typed() stored through the pointer above, so this check has to come after
        // that call.
        EXPECT_EQ(attributes, c.attributes) << testing::PrintToString(c.values);
    }
}

// ImpliedDecimal takes blanks around the number and a point at either end, but no exponent;
// Decimal adds the exponent, which then needs digits. Date takes no surrounding blanks and no
// one-digit month, and Time needs its seconds, with at least one digit after a point.
TEST(ValueForm, TheFormsTheSchemasState) {
    const struct {
        ValueForm::Kind kind;
        const char* value;
        bool accepted;
    } cases[] = {
        {ValueForm::Kind::ImpliedDecimal, "12.50", true},  {ValueForm::Kind::ImpliedDecimal, " -7 ", true},
        {ValueForm::Kind::ImpliedDecimal, ".5", true},     {ValueForm::Kind::ImpliedDecimal, "5.", true},
        {ValueForm::Kind::ImpliedDecimal, "+0", true},     {ValueForm::Kind::ImpliedDecimal, "1e5", false},
        {ValueForm::Kind::ImpliedDecimal, "1.2.3", false}, {ValueForm::Kind::ImpliedDecimal, "1 2", false},
        {ValueForm::Kind::ImpliedDecimal, "-", false},     {ValueForm::Kind::ImpliedDecimal, "", false},
        {ValueForm::Kind::ImpliedDecimal, ".", false},     {ValueForm::Kind::Decimal, "1.5E-3", true},
        {ValueForm::Kind::Decimal, "-.5e+3", true},        {ValueForm::Kind::Decimal, "1E", false},
        {ValueForm::Kind::Decimal, "INF", false},          {ValueForm::Kind::Decimal, "1,5", false},
        {ValueForm::Kind::Date, "2024-01-15", true},       {ValueForm::Kind::Date, " 2024-01-15", false},
        {ValueForm::Kind::Date, "2024-1-15", false},       {ValueForm::Kind::Time, "09:15:00", true},
        {ValueForm::Kind::Time, "09:15:00.25", true},      {ValueForm::Kind::Time, "09:15", false},
        {ValueForm::Kind::Time, "09:15:00.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueForm::of(c.kind).accepts(c.value), c.accepted) << c.value;
    // Each of these three letters takes two bytes in UTF-8, so a byte count of 6 would wrongly
    // exceed the limit of 3.
    EXPECT_TRUE(ValueForm::text(3).accepts("\xC3\xA4\xC3\xB6\xC3\xBC"));  // characters, not bytes
    EXPECT_FALSE(ValueForm::text(3).accepts("abcd"));
}

}  // namespace
