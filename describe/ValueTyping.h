// SPDX-License-Identifier: Apache-2.0
#pragma once
// The data type a field is described with, chosen from all its sample values: a number,
// date or time type only when every value converts to XML in that type's lexical form
// and back to the same text through the type's own cell (so 007, 0.50 or 4/5/2003 keep
// the field text), otherwise text. Each value is tried as it comes and not kept, so a
// sample of any size takes the same memory.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "describe/CellRoundTrip.h"

struct FieldTyping {
    std::string dataType;     // "AN", "N0", "X12-DT", ...
    std::string attributes;   // the length attributes that go with it (XML attribute text)
    std::string explanation;  // what the values are, in words
};

// The cells the values are tried on, one per data type and length attributes, made when
// first needed and shared by every field of a run.
class CellRoundTrips {
public:
    CellRoundTrip& cell(std::string_view dataType, const std::string& attributes, bool fitsField);

private:
    std::map<std::pair<std::string, std::string>, std::unique_ptr<CellRoundTrip>> cells_;
};

class ValueTyping {
public:
    // CSV columns (no length rules) or X12 elements and components (MinLength 1 and a
    // MaxLength that holds every value; never truncated).
    enum class Format { Csv, X12 };
    ValueTyping(Format format, CellRoundTrips& cells);

    // One sample value, as the legacy file holds it; empty values are not counted.
    void add(std::string_view value);
    std::size_t count() const noexcept { return count_; }

    FieldTyping choose() const;

private:
    // A number, date or time type, still possible while every value so far converts.
    struct Candidate {
        const char* dataType;
        bool possible;
    };
    [[nodiscard]] bool converts(const char* dataType, std::string_view value);

    Format format_;
    CellRoundTrips* cells_;
    std::vector<Candidate> candidates_;  // in the order they are preferred
    std::size_t count_ = 0;
    std::size_t longest_ = 0;
    std::size_t numberLength_ = 0;  // the most characters besides a sign, a point, an exponent letter
    std::size_t shared_ = 0;        // the length all values share, 0 when they differ
};
