// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text of a generated XML Schema: one global element (the root of the documents, so
// that no other element can stand at the root), and a named type for every record,
// group, composite and kind of value it reaches.
#include <cstddef>
#include <string>
#include <vector>

#include "describe/SchemaTypeTable.h"

class SchemaWriter {
public:
    // `heading`: the paragraphs of the opening comment.
    static std::string write(SchemaTypeTable& types, const std::string& rootName, std::size_t rootType,
                             const std::vector<std::string>& heading);
};
