// SPDX-License-Identifier: Apache-2.0
#pragma once
// The File Description Document of one kind of transaction set, from its samples: the
// envelope Ostrel writes (the delimiters, ISA, GS and ST values of the first interchange
// that holds the kind), a segment description per tag (SegmentProfile) and the grammar
// that accepts every sample (SegmentGrammar), its schema named in SchemaLocationURL.
#include <string>

#include "describe/X12Sample.h"

class X12Describer {
public:
    // `schemaName`: the file name of the schema beside the description.
    X12Describer(const X12Kind& kind, const std::string& schemaName);

    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};
