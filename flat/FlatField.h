// SPDX-License-Identifier: Apache-2.0
#pragma once
// The position of one field of a flat record (FieldDescription FieldNumber, Offset,
// Length), read from its compiled description and checked against what the record
// buffer and a cell can hold. The reading and the writing side check a little
// differently: a written field must also fit into a record with its terminator, and
// keeps its fill character.
#include <cstdint>
#include <span>
#include <vector>

#include "descriptions/DescriptionElement.h"

struct FlatField {
    const DescriptionElement* description = nullptr;
    std::int32_t fieldNumber = 0;
    std::int32_t offset = 0;
    std::int32_t length = 0;
};

enum class FlatSide { Reading, Writing };

// The FieldDescription elements inside `recordDescription`, in document order, into
// `fields` (cleared first; its storage is reused from record to record). Every field
// is checked before any is used, so that a broken description fails the same way
// whatever the record holds: unusable values fail with an "Error - " line, missing
// attributes raise ComError.
void readFlatFields(const DescriptionElement& recordDescription, FlatSide side, std::vector<FlatField>& fields);

class DescriptionTree;
class FlatRecordFormat;

// Checks the layout of every record description of the grammar when the description is
// loaded: in a fixed format every field and the tag lie inside the fixed length; when
// writing, no two fields overlap and no field overlaps the tag (a later one would
// overwrite what an earlier one placed). Fails with an "Error - " line naming the
// field. Fields whose positions are not usable numbers are left to readFlatFields.
void checkRecordLayouts(const DescriptionTree& description, const FlatRecordFormat& format, FlatSide side);
