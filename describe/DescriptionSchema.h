// SPDX-License-Identifier: Apache-2.0
#pragma once
// The XML Schema of the documents of one File Description Document: of those that
// Caddow, Lirran or Vastrin write with it, and Sember, Toskel or Ostrel read.
//
// The grammar's forward-only matching gives the content models: the records and groups
// of a level in the grammar's order, each any number of times; a group's (and a flat
// document's) first element, its header record, exactly once and first; at the root of
// an X12 document every description is matched by its tag, the first one too. A record
// holds its field, element or composite elements in the order of their descriptions,
// each optional (an empty value makes no element); with a RepetitionSeparator an X12
// element may repeat, which Ostrel writes as a repetition. Where one element name stands
// at two optional places of a sequence, XML Schema 1.0 cannot say the order
// deterministically, and that stretch is a repeated choice (SchemaTypeTable).
#include <cstddef>
#include <string>

#include "describe/SchemaTypeTable.h"
#include "descriptions/DescriptionTree.h"

class DescriptionSchema {
public:
    // The description's grammar is its first Grammar element (ComError when there is none).
    explicit DescriptionSchema(const DescriptionTree& description);

    DescriptionFormat format() const noexcept { return format_; }
    const std::string& rootName() const noexcept { return rootName_; }
    // The schema document (UTF-8); `descriptionName` names the description in its
    // opening comment.
    std::string text(const std::string& descriptionName);

private:
    std::size_t groupType(const DescriptionElement& group, bool headerByPosition, const std::string& name);
    SchemaParticle particleOf(const DescriptionElement& description, bool header);
    std::size_t recordType(const DescriptionElement& record);
    SchemaParticle fieldParticle(const DescriptionElement& field);

    DescriptionFormat format_ = DescriptionFormat::Csv;
    bool repeatedFields_ = false;
    std::string rootName_;
    SchemaTypeTable types_;
    std::size_t root_ = 0;
};
