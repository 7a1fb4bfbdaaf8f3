// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pieces of the XML documents Describe writes (schemas and File Description Documents),
// all text in UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace xml_text {

// The value of an attribute, for use between double quotes.
std::string attribute(std::string_view value);
// Whether XML 1.0 can hold the text (well-formed UTF-8 of characters XML allows: no
// control character but the tab, the line feed and the carriage return).
bool holds(std::string_view utf8);
// A comment holding `text`, its lines wrapped at `width` and indented by `indent`
// blanks; "--", which a comment may not hold, is written "- -".
std::string comment(std::string_view text, std::size_t indent, std::size_t width = 92);

}  // namespace xml_text
