// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lexical form of the values of one field in the documents of a description: what
// its cell writes into XML and accepts back, as an XML Schema simple type states it.
//
//   text               any characters, at most the field's maximum length where a longer
//                      value is refused on the way back (no Truncatable, or "false"), else
//                      at most the 1023 that an element's text may have; CSV has no field
//                      lengths
//   implied decimals   N, N0..N63, X12-N..: blanks at both ends, a sign, digits with at
//                      most one decimal point
//   decimals           R, X12-R: the same with an exponent (E or e, a sign, digits)
//   dates              YYYY-MM-DD in digits (DYYYYMMDD, DMMsDDsYYYY, X12-DT)
//   times              hh:mm:ss in digits, with decimal seconds (X12-TM)
//
// Number and date values are never empty: an empty element stands for no value, and
// the programs write none.
#include <cstdint>
#include <string>
#include <string_view>

#include "descriptions/DescriptionElement.h"

enum class DescriptionFormat : std::uint8_t { Csv, Flat, X12 };

class ValueForm {
public:
    enum class Kind : std::uint8_t { Text, ImpliedDecimal, Decimal, Date, Time };

    // The form of the values of a field description (a column, a flat field, an X12
    // element or component).
    static ValueForm ofField(const DescriptionElement& field, DescriptionFormat format);
    static ValueForm text(std::int32_t maxLength) { return ValueForm(Kind::Text, maxLength); }
    static ValueForm of(Kind kind) { return ValueForm(kind, 0); }

    Kind kind() const noexcept { return kind_; }
    // The most characters of a text (0 for the other kinds).
    std::int32_t maxLength() const noexcept { return maxLength_; }

    // The XML Schema type it restricts: xs:token for numbers (blanks at both ends are
    // collapsed before the pattern applies, as the cells trim them), else xs:string.
    std::string_view baseType() const noexcept;
    // The pattern facet; empty for text.
    const std::string& pattern() const;
    // The name of its simple type in a schema ("Text35", "Decimal", ...).
    std::string typeName() const;
    // What its values are, in words, for the schema's comments.
    std::string explanation() const;

    // True when `utf8`, the text of an element, has this form.
    [[nodiscard]] bool accepts(std::string_view utf8) const;

    bool operator==(const ValueForm& other) const noexcept = default;

private:
    ValueForm(Kind kind, std::int32_t maxLength) : kind_(kind), maxLength_(maxLength) {}

    Kind kind_;
    std::int32_t maxLength_;
};
