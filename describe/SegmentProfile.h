// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the samples hold for one segment tag, wherever it stands: for every element
// position that ever holds data its values, and whether it is a composite (some value
// holds the component separator), with the values of each component position. From it
// the segment description: X12-AN elements with MinLength 1 and a MaxLength that holds
// every value, unless a number, date or time type gives every value back unchanged.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "describe/ValueTyping.h"

class SegmentProfile {
public:
    SegmentProfile(std::string tag, CellRoundTrips& cells) : tag_(std::move(tag)), cells_(&cells) {}

    // One occurrence: the text of its elements after the tag and its separator.
    void add(std::string_view elements, char elementSeparator, char componentSeparator);

    const std::string& tag() const noexcept { return tag_; }
    std::size_t occurrences() const noexcept { return occurrences_; }
    // The SegmentDescription, indented by `indent` blanks.
    std::string description(std::size_t indent) const;

private:
    struct Position {
        bool composite = false;
        std::map<std::size_t, ValueTyping> components;  // by component position, from 1
    };

    std::string tag_;
    CellRoundTrips* cells_;
    std::size_t occurrences_ = 0;
    std::map<std::size_t, Position> positions_;  // by element position, from 1
};
