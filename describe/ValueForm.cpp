// SPDX-License-Identifier: Apache-2.0
#include "describe/ValueForm.h"

#include "text/Limits.h"
#include "text/Utf8.h"
#include "xml/SchemaPattern.h"

namespace {

// Takes "12", "12.", "12.5" and ".5", but not a lone point or sign, as at least one digit is
// required. No anchors are written because an XML Schema pattern applies to the whole value.
const std::string kImpliedDecimal = R"([+\-]?([0-9]+(\.[0-9]*)?|\.[0-9]+))";
// The exponent is optional but needs a digit once its letter is there: "1.5E-3" matches, "1.5E"
// does not.
const std::string kDecimal = R"([+\-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([Ee][+\-]?[0-9]+)?)";
const std::string kDate = R"([0-9]{4}-[0-9]{2}-[0-9]{2})";
// Checks the shape alone, so "99:99:99" matches; a point must be followed by a digit.
const std::string kTime = R"([0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?)";
// pattern() returns a reference, so the empty pattern of text needs an object that outlives the
// call.
const std::string kNoPattern;

// The most characters a text of a field may have: its maximum where a longer value is
// refused on the way back; where one is cut (Truncatable other than "false"), or in CSV,
// which has no field lengths, the longest text the programs read from an element (a
// cell holds one byte more, which no document could give back).
std::int32_t textLimit(const DescriptionElement& field, DescriptionFormat format) {
    constexpr auto kCell = static_cast<std::int32_t>(limits::kText);
    if (format == DescriptionFormat::Csv) return kCell;
    // Comes before the lengths, as a field that cuts longer values accepts more than its own
    // length.
    if (field.has(Attribute::Truncatable) && !field.isFalse(Attribute::Truncatable)) return kCell;
    const AttributeValue& length = field.value(Attribute::Length);
    // A fixed Length above zero wins over MaxLength; a zero one is passed over.
    if (length.present && length.isWidth && length.length > 0) return length.length;
    const AttributeValue& maximum = field.value(Attribute::MaxLength);
    // A maximum counts only below kCell: with a kCell of 1023, MaxLength 35 gives 35 and MaxLength
    // 5000 gives 1023.
    if (maximum.present && maximum.isMaximum && maximum.length < kCell) return maximum.length;
    return kCell;
}

bool isXmlBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

ValueForm ValueForm::ofField(const DescriptionElement& field, DescriptionFormat format) {
    // Number, date and time types take their form from the cell type alone; the format and the
    // length attributes matter only for text, to which a field with CellType::None also falls.
    switch (field.cellType()) {
        case CellType::Numeric:
        case CellType::X12Numeric: return of(Kind::ImpliedDecimal);
        case CellType::Decimal:
        case CellType::X12Decimal: return of(Kind::Decimal);
        case CellType::DateYYYYMMDD:
        case CellType::X12Date:
        case CellType::DateMMDDYYYY: return of(Kind::Date);
        case CellType::X12Time: return of(Kind::Time);
        case CellType::Alphanumeric:
        case CellType::None: break;
    }
    return text(textLimit(field, format));
}

// accepts() trims blanks according to this answer, so changing a kind's base type here also
// changes which values it accepts.
std::string_view ValueForm::baseType() const noexcept {
    return kind_ == Kind::ImpliedDecimal || kind_ == Kind::Decimal ? "xs:token" : "xs:string";
}

const std::string& ValueForm::pattern() const {
    switch (kind_) {
        case Kind::ImpliedDecimal: return kImpliedDecimal;
        case Kind::Decimal: return kDecimal;
        case Kind::Date: return kDate;
        case Kind::Time: return kTime;
        case Kind::Text: break;
    }
    return kNoPattern;
}

std::string ValueForm::typeName() const {
    switch (kind_) {
        case Kind::ImpliedDecimal: return "ImpliedDecimal";
        case Kind::Decimal: return "Decimal";
        case Kind::Date: return "Date";
        case Kind::Time: return "Time";
        case Kind::Text: break;
    }
    // The limit is part of the name, which keeps texts of 35 and of 80 characters apart as two
    // types.
    return "Text" + std::to_string(maxLength_);
}

std::string ValueForm::explanation() const {
    switch (kind_) {
        case Kind::ImpliedDecimal: return "a number with at most one decimal point (N, X12-N types)";
        case Kind::Decimal: return "a decimal number, with an exponent or without (R, X12-R)";
        case Kind::Date: return "a date YYYY-MM-DD";
        case Kind::Time: return "a time hh:mm:ss, with decimal seconds or without";
        case Kind::Text: break;
    }
    return "text of at most " + std::to_string(maxLength_) + " characters";
}

bool ValueForm::accepts(std::string_view utf8) const {
    // Counts characters, not bytes: an "é" of two bytes in UTF-8 counts once. Nothing is trimmed,
    // so blanks count too, and empty text is accepted.
    if (kind_ == Kind::Text) return utf8::characterCount(utf8) <= static_cast<std::size_t>(maxLength_);
    // Trims as xs:token does, for numbers only: " 12 " is accepted, while a date with a leading
    // blank is refused. A value of blanks alone becomes empty and fails the pattern, which needs a
    // digit.
    if (baseType() == "xs:token") {
        while (!utf8.empty() && isXmlBlank(utf8.front())) utf8.remove_prefix(1);
        while (!utf8.empty() && isXmlBlank(utf8.back())) utf8.remove_suffix(1);
    }
    // The patterns are built on the first call that gets here and kept for later ones, so that
    // checking many values does not build them again.
    static const SchemaPattern impliedDecimal(kImpliedDecimal);
    static const SchemaPattern decimal(kDecimal);
    static const SchemaPattern date(kDate);
    static const SchemaPattern time(kTime);
    switch (kind_) {
        case Kind::ImpliedDecimal: return impliedDecimal.matches(utf8);
        case Kind::Decimal: return decimal.matches(utf8);
        case Kind::Date: return date.matches(utf8);
        case Kind::Time: return time.matches(utf8);
        case Kind::Text: break;
    }
    // Text has already returned at the top, so no kind of the enum gets here.
    return false;
}
