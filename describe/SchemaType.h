// SPDX-License-Identifier: Apache-2.0
#pragma once
// The parts of a generated XML Schema: element particles, and the types they refer to by
// their number in a SchemaTypeTable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "describe/ValueForm.h"

// One element of a content model, or (with `choice` filled) a repeated choice of
// elements standing for a stretch whose order a deterministic content model cannot state.
struct SchemaParticle {
    std::string name;  // the element's name (UTF-8); empty for a choice
    std::size_t type = 0;
    bool required = false;   // minOccurs 1, else 0
    bool unbounded = false;  // maxOccurs unbounded, else 1
    std::vector<SchemaParticle> choice;
    std::string comment;  // said in the schema before the particle

    bool isChoice() const noexcept { return !choice.empty(); }
};

struct SchemaType {
    enum class Kind : std::uint8_t { Simple, Union, Complex };
    Kind kind = Kind::Complex;
    ValueForm form = ValueForm::text(0);  // Simple
    std::vector<std::size_t> members;     // Union: the simple types it joins
    std::vector<SchemaParticle> content;  // Complex: a sequence
    bool mixed = false;                   // Complex: text may stand between the elements
    std::string preferredName;            // Complex: the name it is given unless taken
    std::string comment;
};
