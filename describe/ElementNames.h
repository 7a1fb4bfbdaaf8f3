// SPDX-License-Identifier: Apache-2.0
#pragma once
// XML element names made from free text (the header of a CSV column, a file name):
// valid names without a prefix, of at most 127 characters, each unique among the names
// one maker has made.
#include <set>
#include <string>
#include <string_view>

class ElementNames {
public:
    // The name for `text` (UTF-8): its letters, digits and the characters "-", "." and
    // "_" kept, the other characters separating words, which are joined with their first
    // letter in upper case ("Unit price" gives "UnitPrice"); "_" in front when it would
    // not begin with a letter; `fallback` when nothing is left. A name made before gets a
    // number ("Amount2").
    std::string make(std::string_view text, std::string_view fallback);

private:
    std::set<std::string> used_;
};
