// SPDX-License-Identifier: Apache-2.0
#pragma once
// What in a File Description Document made a run fail, and how to mend it, in words:
// the text of the Location line of such a failure (Failure::blameDescription). Each text
// names the description file, the element and its line there, what is wrong, and after
// "fix: " what to add or change.
#include <span>
#include <string>
#include <string_view>

#include "descriptions/DescriptionElement.h"
#include "failure/ParseError.h"

namespace advice {

// `container` (the document's root, or an element that holds settings) has no setting
// named `name`, which the run needs.
std::string missingSetting(const DescriptionElement& container, std::string_view name);

// `element` has no attribute `attribute`, which the run needs.
std::string missingAttribute(const DescriptionElement& element, Attribute attribute);

// A field numbered `number` (by `attribute`: FieldNumber, or SubFieldNumber for the
// components of a composite) was found in the record and matched to no description,
// because the descriptions, which are matched in document order, stand out of the order
// of their numbers. `fields` are the descriptions tried, in document order; `stoppedAt`
// is where the matching stood (a description of a higher number, or null at the end).
// Empty when no description has that number: the record, not the order, is to blame.
std::string fieldOrder(std::span<const DescriptionElement* const> fields, Attribute attribute, long number,
                       const DescriptionElement* stoppedAt);

// The validation of the description at `path` failed with `error`. For a value the
// schema's pattern refuses in a DataType or an ElementName, whose message shows the
// regular expression, the codes or the name rule in words; empty for other messages.
std::string schemaMessage(const std::string& path, const ParseError& error);

}  // namespace advice
