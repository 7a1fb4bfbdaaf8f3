// SPDX-License-Identifier: Apache-2.0
#pragma once
// The types of one generated schema. A type that is added twice with the same content is
// kept once, so that elements of the same name and the same content share their type, as
// XML Schema requires of elements of one name in one content model; two types that have
// to be one are merged.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "describe/SchemaType.h"

class SchemaTypeTable {
public:
    // The number of the type of that content: an existing one when it has the same.
    std::size_t add(SchemaType type);
    std::size_t addSimple(const ValueForm& form);

    const SchemaType& operator[](std::size_t number) const { return types_.at(number); }
    std::size_t size() const noexcept { return types_.size(); }

    // A type that accepts what either accepts: the same type, a union of two simple
    // types, or a complex type whose content is a repeated choice of the elements of
    // both (of mixed content when one of them is simple).
    std::size_t merge(std::size_t first, std::size_t second);

    // Makes the particles of one content model deterministic and consistent, as XML
    // Schema 1.0 requires: elements of one name get one (merged) type, and a stretch of
    // optional particles in which a name stands twice, whose order would be ambiguous,
    // becomes one repeated choice of its elements, with a comment saying so.
    std::vector<SchemaParticle> deterministic(std::vector<SchemaParticle> particles);

    // Gives every type reachable from `root` a name unique among all types; the order of
    // first reference from the root, the root first, for writing them out.
    std::vector<std::size_t> nameTypes(std::size_t root);
    const std::string& nameOf(std::size_t number) const { return names_.at(number); }

private:
    std::string keyOf(const SchemaType& type) const;
    void collect(std::size_t number, std::vector<std::size_t>& order, std::vector<bool>& seen) const;

    std::vector<SchemaType> types_;
    std::map<std::string, std::size_t> byKey_;
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> merged_;
    std::vector<std::string> names_;
};
