// SPDX-License-Identifier: Apache-2.0
#include "describe/ValueTyping.h"

#include <algorithm>

#include "describe/CellRoundTrip.h"
#include "describe/ValueForm.h"

namespace {

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numberAt(std::string_view text, std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// A date YYYY-MM-DD that a calendar has (the lexical form alone lets 2024-13-45 pass).
bool isCalendarDate(std::string_view xml) {
    const int year = numberAt(xml, 0, 4);
    const int month = numberAt(xml, 5, 2);
    const int day = numberAt(xml, 8, 2);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

bool isClockTime(std::string_view xml) {
    return numberAt(xml, 0, 2) <= 23 && numberAt(xml, 3, 2) <= 59 && numberAt(xml, 6, 2) <= 59;
}

// The X12 length of a number: its characters without the sign, the point and the
// exponent letter.
std::size_t x12Length(std::string_view value) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if ((i == 0 && c == '-') || c == '.' || c == 'E' || c == 'e') continue;
        ++length;
    }
    return length;
}

// The form of the XML values of the number, date and time types tried here.
ValueForm::Kind kindOf(std::string_view dataType) {
    if (dataType == "X12-DT" || dataType == "DYYYYMMDD" || dataType == "DMMsDDsYYYY") return ValueForm::Kind::Date;
    if (dataType == "X12-TM") return ValueForm::Kind::Time;
    if (dataType == "R" || dataType == "X12-R") return ValueForm::Kind::Decimal;
    return ValueForm::Kind::ImpliedDecimal;
}

std::string lengths(std::size_t minimum, std::size_t maximum) {
    return "MinLength=\"" + std::to_string(minimum) + "\" MaxLength=\"" + std::to_string(maximum) + "\"";
}

}  // namespace

void ValueTyping::add(std::string_view value) {
    if (value.empty()) return;
    ++count_;
    longest_ = std::max(longest_, value.size());
    values_.emplace(value);
}

bool ValueTyping::allConvert(std::string_view dataType, const std::string& attributes) const {
    if (values_.empty()) return false;
    CellRoundTrip cell(dataType, attributes, format_ == Format::X12);
    const ValueForm::Kind kind = kindOf(dataType);
    return std::all_of(values_.begin(), values_.end(), [&](const std::string& value) {
        const std::optional<std::string> xml = cell.xmlFor(value);
        if (!xml || !ValueForm::of(kind).accepts(*xml)) return false;
        if (kind == ValueForm::Kind::Date) return isCalendarDate(*xml);
        if (kind == ValueForm::Kind::Time) return isClockTime(*xml);
        return true;
    });
}

FieldTyping ValueTyping::choose() const {
    const bool x12 = format_ == Format::X12;
    // The length all values share, when they do.
    std::size_t shared = values_.empty() ? 0 : values_.begin()->size();
    for (const std::string& value : values_)
        if (value.size() != shared) shared = 0;
    const bool allDigits = std::all_of(values_.begin(), values_.end(), [](const std::string& v) { return isDigits(v); });
    std::size_t numberLength = 0;
    for (const std::string& value : values_) numberLength = std::max(numberLength, x12Length(value));

    if (x12) {
        if (allDigits && (shared == 8 || shared == 6) && allConvert("X12-DT", lengths(shared, shared)))
            return {"X12-DT", lengths(shared, shared), "dates"};
        const std::string numbers = lengths(1, numberLength) + " Truncatable=\"false\"";
        if (allConvert("X12-N0", numbers)) return {"X12-N0", numbers, "whole numbers"};
        if (allConvert("X12-R", numbers)) return {"X12-R", numbers, "decimal numbers"};
        if (allDigits && shared >= 4 && allConvert("X12-TM", lengths(1, shared)))
            return {"X12-TM", lengths(1, shared), "times"};
        return {"X12-AN", lengths(1, std::max<std::size_t>(longest_, 1)) + " Truncatable=\"false\"", "text"};
    }
    if (allDigits && shared == 8 && allConvert("DYYYYMMDD", "")) return {"DYYYYMMDD", "", "dates YYYYMMDD"};
    if (allConvert("DMMsDDsYYYY", "")) return {"DMMsDDsYYYY", "", "dates MM/DD/YYYY"};
    if (allConvert("N0", "")) return {"N0", "", "whole numbers"};
    if (allConvert("R", "")) return {"R", "", "decimal numbers"};
    return {"AN", "", "text"};
}
