// SPDX-License-Identifier: Apache-2.0
#include "describe/SchemaTypeTable.h"

#include <algorithm>
#include <set>

namespace {

void appendParticleKey(const SchemaParticle& particle, std::string& key) {
    if (particle.isChoice()) {
        key += '(';
        for (const SchemaParticle& element : particle.choice) appendParticleKey(element, key);
        key += ')';
    } else {
        key += particle.name + ':' + std::to_string(particle.type);
    }
    key += particle.required ? '1' : '0';
    key += particle.unbounded ? 'n' : '1';
    key += ';';
}

// The element particles of a content model, those inside its choices included, in order.
void elementsOf(const std::vector<SchemaParticle>& content, std::vector<SchemaParticle>& out) {
    for (const SchemaParticle& particle : content) {
        if (particle.isChoice())
            elementsOf(particle.choice, out);
        else
            out.push_back(particle);
    }
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::string SchemaTypeTable::keyOf(const SchemaType& type) const {
    switch (type.kind) {
        case SchemaType::Kind::Simple: return "S" + type.form.typeName();
        case SchemaType::Kind::Union: {
            std::string key = "U";
            for (std::size_t member : type.members) key += std::to_string(member) + ',';
            return key;
        }
        case SchemaType::Kind::Complex: break;
    }
    std::string key = "C" + type.preferredName + (type.mixed ? "|m|" : "|e|");
    for (const SchemaParticle& particle : type.content) appendParticleKey(particle, key);
    return key;
}

std::size_t SchemaTypeTable::add(SchemaType type) {
    std::string key = keyOf(type);
    const auto found = byKey_.find(key);
    if (found != byKey_.end()) return found->second;
    types_.push_back(std::move(type));
    byKey_.emplace(std::move(key), types_.size() - 1);
    return types_.size() - 1;
}

std::size_t SchemaTypeTable::addSimple(const ValueForm& form) {
    SchemaType type;
    type.kind = SchemaType::Kind::Simple;
    type.form = form;
    return add(std::move(type));
}

std::size_t SchemaTypeTable::merge(std::size_t first, std::size_t second) {
    if (first == second) return first;
    const std::pair<std::size_t, std::size_t> pair(std::min(first, second), std::max(first, second));
    if (const auto done = merged_.find(pair); done != merged_.end()) return done->second;

    const SchemaType a = types_.at(first);
    const SchemaType b = types_.at(second);
    std::size_t result = 0;
    if (a.kind != SchemaType::Kind::Complex && b.kind != SchemaType::Kind::Complex) {
        // Two texts: the longer one holds both.
        if (a.kind == SchemaType::Kind::Simple && b.kind == SchemaType::Kind::Simple &&
            a.form.kind() == ValueForm::Kind::Text && b.form.kind() == ValueForm::Kind::Text) {
            result = a.form.maxLength() >= b.form.maxLength() ? first : second;
        } else {
            std::set<std::size_t> members;
            for (const auto* type : {&a, &b}) {
                if (type->kind == SchemaType::Kind::Union)
                    members.insert(type->members.begin(), type->members.end());
                else
                    members.insert(type == &a ? first : second);
            }
            SchemaType joined;
            joined.kind = SchemaType::Kind::Union;
            joined.members.assign(members.begin(), members.end());
            result = add(std::move(joined));
        }
    } else {
        // Elements of both, each name once with the types of that name merged.
        std::vector<SchemaParticle> elements;
        for (const SchemaType* type : {&a, &b})
            if (type->kind == SchemaType::Kind::Complex) elementsOf(type->content, elements);
        std::vector<SchemaParticle> choice;
        for (SchemaParticle& element : elements) {
            const auto same = std::find_if(choice.begin(), choice.end(),
                                           [&](const SchemaParticle& seen) { return seen.name == element.name; });
            if (same == choice.end()) {
                element.required = false;
                element.unbounded = false;
                element.comment.clear();
                choice.push_back(std::move(element));
            } else {
                same->type = merge(same->type, element.type);
            }
        }
        SchemaType joined;
        joined.kind = SchemaType::Kind::Complex;
        joined.mixed = a.kind != SchemaType::Kind::Complex || b.kind != SchemaType::Kind::Complex || a.mixed || b.mixed;
        joined.preferredName = a.kind == SchemaType::Kind::Complex ? a.preferredName : b.preferredName;
        joined.comment =
            "Elements of this name stand at several places of the grammar with different content: here the content "
            "of all of them, in any order.";
        if (!choice.empty()) {
            SchemaParticle any;
            any.unbounded = true;
            any.choice = std::move(choice);
            joined.content.push_back(std::move(any));
        }
        result = add(std::move(joined));
    }
    merged_.emplace(pair, result);
    return result;
}

std::vector<SchemaParticle> SchemaTypeTable::deterministic(std::vector<SchemaParticle> particles) {
    // Elements of one name have one type.
    std::map<std::string, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < particles.size(); ++i)
        if (!particles[i].isChoice()) places[particles[i].name].push_back(i);
    for (const auto& [name, at] : places) {
        std::size_t type = particles[at.front()].type;
        for (std::size_t i : at) type = merge(type, particles[i].type);
        for (std::size_t i : at) particles[i].type = type;
    }

    // A name at two optional places makes the stretch between them ambiguous.
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    for (const auto& [name, at] : places) {
        std::vector<std::size_t> optional;
        for (std::size_t i : at)
            if (!particles[i].required) optional.push_back(i);
        if (optional.size() > 1) stretches.emplace_back(optional.front(), optional.back());
    }
    if (stretches.empty()) return particles;
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<std::size_t, std::size_t>> joined;
    for (const auto& stretch : stretches) {
        if (!joined.empty() && stretch.first <= joined.back().second)
            joined.back().second = std::max(joined.back().second, stretch.second);
        else
            joined.push_back(stretch);
    }

    std::vector<SchemaParticle> result;
    std::size_t next = 0;
    for (const auto& [from, to] : joined) {
        while (next < from) result.push_back(std::move(particles[next++]));
        SchemaParticle any;
        any.unbounded = true;
        std::vector<std::string> order;
        for (std::size_t i = from; i <= to; ++i) {
            order.push_back(particles[i].name);
            const bool seen = std::any_of(any.choice.begin(), any.choice.end(),
                                          [&](const SchemaParticle& p) { return p.name == particles[i].name; });
            if (seen) continue;
            SchemaParticle element = particles[i];
            element.required = false;
            element.unbounded = false;
            element.comment.clear();
            any.choice.push_back(std::move(element));
        }
        any.comment = "The grammar lists " + listed(order) +
                      " here: one element name at two optional places of one sequence, an order that XML Schema 1.0 "
                      "cannot state deterministically. These elements may stand here in any order and number.";
        result.push_back(std::move(any));
        next = to + 1;
    }
    while (next < particles.size()) result.push_back(std::move(particles[next++]));
    return result;
}

void SchemaTypeTable::collect(std::size_t number, std::vector<std::size_t>& order, std::vector<bool>& seen) const {
    if (seen[number]) return;
    seen[number] = true;
    order.push_back(number);
    const SchemaType& type = types_[number];
    for (std::size_t member : type.members) collect(member, order, seen);
    std::vector<SchemaParticle> elements;
    elementsOf(type.content, elements);
    for (const SchemaParticle& element : elements) collect(element.type, order, seen);
}

std::vector<std::size_t> SchemaTypeTable::nameTypes(std::size_t root) {
    std::vector<std::size_t> order;
    std::vector<bool> seen(types_.size(), false);
    collect(root, order, seen);
    names_.assign(types_.size(), std::string());
    std::set<std::string> taken;
    const auto claim = [&](std::size_t number, const std::string& wanted) {
        std::string name = wanted;
        for (int n = 2; taken.count(name) != 0; ++n) name = wanted + std::to_string(n);
        taken.insert(name);
        names_[number] = name;
    };
    // Simple types first: their names say what they hold, and stay the same whatever the
    // elements are called.
    for (std::size_t number : order)
        if (types_[number].kind == SchemaType::Kind::Simple) claim(number, types_[number].form.typeName());
    for (std::size_t number : order) {
        const SchemaType& type = types_[number];
        if (type.kind == SchemaType::Kind::Union) {
            std::string name;
            for (std::size_t member : type.members) name += (name.empty() ? "" : "Or") + names_[member];
            claim(number, name);
        } else if (type.kind == SchemaType::Kind::Complex) {
            claim(number, type.preferredName);
        }
    }
    return order;
}
