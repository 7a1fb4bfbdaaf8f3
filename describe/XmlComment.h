// SPDX-License-Identifier: Apache-2.0
#pragma once
// The comments of the XML documents Describe writes (schemas and File Description
// Documents), in UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

// A comment holding `text`, its lines wrapped at `width` and indented by `indent`
// blanks; "--", which a comment may not hold, is written "- -".
std::string xmlComment(std::string_view text, std::size_t indent, std::size_t width = 92);
