// SPDX-License-Identifier: Apache-2.0
#pragma once
// The data type a field is described with, chosen from all its sample values: a number,
// date or time type only when every value converts to XML in that type's lexical form
// and back to the same text through the type's own cell (so 007, 0.50 or 4/5/2003 keep
// the field text), otherwise text.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

struct FieldTyping {
    std::string dataType;     // "AN", "N0", "X12-DT", ...
    std::string attributes;   // the length attributes that go with it (XML attribute text)
    std::string explanation;  // what the values are, in words
};

class ValueTyping {
public:
    // CSV columns (no length rules) or X12 elements and components (MinLength 1 and a
    // MaxLength that holds every value; never truncated).
    enum class Format { Csv, X12 };
    explicit ValueTyping(Format format) : format_(format) {}

    // One sample value, as the legacy file holds it; empty values are not counted.
    void add(std::string_view value);
    std::size_t count() const noexcept { return count_; }

    FieldTyping choose() const;

private:
    bool allConvert(std::string_view dataType, const std::string& attributes) const;

    Format format_;
    std::set<std::string> values_;
    std::size_t count_ = 0;
    std::size_t longest_ = 0;
};
