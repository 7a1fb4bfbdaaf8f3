// SPDX-License-Identifier: Apache-2.0
#include "describe/ValueTyping.h"

#include <algorithm>
#include <cstring>

#include "describe/ValueForm.h"

namespace {

// The length attributes a value is tried with where the type's conversion depends on
// them; a maximum that holds any value where it does not.
constexpr std::size_t kAnyLength = 1023;

// The check for empty text is needed because all_of is true for an empty range.
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The caller must make sure that the range lies inside the text and holds digits only; neither is
// checked here.
int numberAt(std::string_view text, std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// A date YYYY-MM-DD that a calendar has (the lexical form alone lets 2024-13-45 pass).
bool isCalendarDate(std::string_view xml) {
    // Reads at fixed offsets, so the value must have passed the date pattern first, as converts()
    // sees to.
    const int year = numberAt(xml, 0, 4);
    const int month = numberAt(xml, 5, 2);
    const int day = numberAt(xml, 8, 2);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays. The table gives February 29 days, and the leap
    // year test below refuses the 29th in other years: 2024-02-29 passes, 2023-02-29 does not.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

// Needs the hh:mm:ss form checked beforehand. Decimal seconds are not looked at, and a 60th second
// is refused.
bool isClockTime(std::string_view xml) {
    return numberAt(xml, 0, 2) <= 23 && numberAt(xml, 3, 2) <= 59 && numberAt(xml, 6, 2) <= 59;
}

// The X12 length of a number: its characters without the sign, the point and the
// exponent letter.
std::size_t x12Length(std::string_view value) {
    // For "-12.5E3" the sign, the point and the letter are passed over, which leaves 4.
    std::size_t length = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if ((i == 0 && c == '-') || c == '.' || c == 'E' || c == 'e') continue;
        ++length;
    }
    return length;
}

std::string lengths(std::size_t minimum, std::size_t maximum) {
    return "MinLength=\"" + std::to_string(minimum) + "\" MaxLength=\"" + std::to_string(maximum) + "\"";
}

// Compares the characters, since equal string literals need not share one address.
bool is(const char* dataType, const char* name) { return std::strcmp(dataType, name) == 0; }

// The form of the XML values of the number, date and time types tried here.
ValueForm::Kind kindOf(const char* dataType) {
    if (is(dataType, "X12-DT") || is(dataType, "DYYYYMMDD") || is(dataType, "DMMsDDsYYYY"))
        return ValueForm::Kind::Date;
    if (is(dataType, "X12-TM")) return ValueForm::Kind::Time;
    if (is(dataType, "R") || is(dataType, "X12-R")) return ValueForm::Kind::Decimal;
    // Left for N0 and X12-N0. A new candidate type with another form needs its own line above, or
    // its values are checked as implied decimals.
    return ValueForm::Kind::ImpliedDecimal;
}

}  // namespace

// Keeps one cell for each pair of data type and attributes, so values tried the same way share it.
// fitsField counts only when the cell is made and is not part of the key, so callers must pass the
// same one for the same pair.
CellRoundTrip& CellRoundTrips::cell(std::string_view dataType, const std::string& attributes, bool fitsField) {
    std::unique_ptr<CellRoundTrip>& cell = cells_[{std::string(dataType), attributes}];
    if (!cell) cell = std::make_unique<CellRoundTrip>(dataType, attributes, fitsField);
    return *cell;
}

// Every candidate starts as possible, and add() only ever rules candidates out.
ValueTyping::ValueTyping(Format format, CellRoundTrips& cells) : format_(format), cells_(&cells) {
    if (format == Format::X12)
        candidates_ = {{"X12-DT", true}, {"X12-N0", true}, {"X12-R", true}, {"X12-TM", true}};
    else
        candidates_ = {{"DYYYYMMDD", true}, {"DMMsDDsYYYY", true}, {"N0", true}, {"R", true}};
}

// Tries one value: a cheap check of digits and length first, then the conversion to XML, then the
// form of the result, and last the calendar or clock. The order matters, as the last checks read
// fixed offsets that only the form check guarantees.
bool ValueTyping::converts(const char* dataType, std::string_view value) {
    const bool x12 = format_ == Format::X12;
    std::string attributes;
    if (is(dataType, "X12-DT")) {
        // An X12 date has 6 or 8 digits and is tried with exactly its own length as minimum and
        // maximum, the same attributes choose() writes.
        if (!isDigits(value) || (value.size() != 6 && value.size() != 8)) return false;
        attributes = lengths(value.size(), value.size());
    } else if (is(dataType, "X12-TM")) {
        if (!isDigits(value) || value.size() < 4) return false;
        attributes = lengths(1, value.size());
    } else if (is(dataType, "DYYYYMMDD")) {
        if (!isDigits(value) || value.size() != 8) return false;
    } else if (x12) {
        // Reached by the X12 number types. DMMsDDsYYYY, N0 and R are tried without attributes, as
        // choose() writes none for them.
        attributes = lengths(1, kAnyLength) + " Truncatable=\"false\"";
    }
    const std::optional<std::string> xml = cells_->cell(dataType, attributes, x12).xmlFor(value);
    const ValueForm::Kind kind = kindOf(dataType);
    if (!xml || !ValueForm::of(kind).accepts(*xml)) return false;
    if (kind == ValueForm::Kind::Date) return isCalendarDate(*xml);
    if (kind == ValueForm::Kind::Time) return isClockTime(*xml);
    return true;
}

void ValueTyping::add(std::string_view value) {
    if (value.empty()) return;
    // Holds the common length of all values, or 0 once two differ: sizes 8, 8, 6, 8 give 8, 8, 0,
    // 0. The 0 stays because empty values have returned above. This must run before count_ goes
    // up, or the first value would not set it.
    shared_ = count_ == 0 || value.size() == shared_ ? value.size() : 0;
    ++count_;
    longest_ = std::max(longest_, value.size());
    numberLength_ = std::max(numberLength_, x12Length(value));
    // A candidate that fails one value is out for good, and later values are no longer converted
    // for it.
    for (Candidate& candidate : candidates_)
        if (candidate.possible) candidate.possible = converts(candidate.dataType, value);
}

FieldTyping ValueTyping::choose() const {
    const auto possible = [&](const char* dataType) {
        // Without values every candidate is still possible; this check makes such a field text,
        // not a date.
        if (count_ == 0) return false;
        for (const Candidate& candidate : candidates_)
            if (is(candidate.dataType, dataType)) return candidate.possible;
        return false;
    };
    if (format_ == Format::X12) {
        // Dates and times convert by their length: every value has the same.
        if (possible("X12-DT") && shared_ != 0) return {"X12-DT", lengths(shared_, shared_), "dates"};
        const std::string numbers = lengths(1, numberLength_) + " Truncatable=\"false\"";
        // The order decides between types that all fit: dates, whole numbers, decimals, then
        // times. Digits such as 1230 that pass as number and as time become a number. Dates of
        // mixed length, 240131 beside 20240131, each convert alone but have no shared length, so
        // they go on to the number types.
        if (possible("X12-N0")) return {"X12-N0", numbers, "whole numbers"};
        if (possible("X12-R")) return {"X12-R", numbers, "decimal numbers"};
        if (possible("X12-TM") && shared_ != 0) return {"X12-TM", lengths(1, shared_), "times"};
        // The lower bound of 1 keeps MaxLength from falling below MinLength when there was no
        // value.
        return {"X12-AN", lengths(1, std::max<std::size_t>(longest_, 1)) + " Truncatable=\"false\"", "text"};
    }
    // Dates go first because eight digits such as 20240131 can also pass as a whole number. No
    // shared length is needed, as converts() takes only eight digits for this type.
    if (possible("DYYYYMMDD")) return {"DYYYYMMDD", "", "dates YYYYMMDD"};
    if (possible("DMMsDDsYYYY")) return {"DMMsDDsYYYY", "", "dates MM/DD/YYYY"};
    if (possible("N0")) return {"N0", "", "whole numbers"};
    if (possible("R")) return {"R", "", "decimal numbers"};
    return {"AN", "", "text"};
}
