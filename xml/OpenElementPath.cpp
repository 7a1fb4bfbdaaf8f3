// SPDX-License-Identifier: Apache-2.0
#include "xml/OpenElementPath.h"

#include <cstring>
#include <string_view>

bool OpenElementPath::sameName(const char* prefix, const char* name, const char* otherPrefix,
                               const char* otherName) noexcept {
    // Names from one dictionary are one pointer each; the comparison of the text is for
    // names from elsewhere.
    const auto same = [](const char* a, const char* b) {
        if (a == b) return true;
        return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
    };
    return same(name, otherName) && same(prefix, otherPrefix);
}

namespace {

// Whether `qualified` is `prefix`:`name` (or `name` without a prefix).
bool isQualifiedName(std::string_view qualified, const char* prefix, const char* name) noexcept {
    if (prefix != nullptr) {
        const std::string_view p(prefix);
        if (qualified.size() <= p.size() || qualified.substr(0, p.size()) != p || qualified[p.size()] != ':')
            return false;
        qualified.remove_prefix(p.size() + 1);
    }
    return qualified == name;
}

}  // namespace

void OpenElementPath::start(const char* prefix, const char* name) {
    std::uint32_t position = 1;
    if (!open_.empty()) {
        // A later sibling of a held element of the same name: the held one gets its
        // position shown.
        const std::size_t depth = open_.size();
        if (depth < held_.size() && held_[depth - 1].number == open_.back().number && !held_[depth].repeated &&
            isQualifiedName(held_[depth].name, prefix, name))
            held_[depth].repeated = true;
        // The parent's children's names run from its first entry to the end: those of
        // deeper elements went when they ended. The name met last is the likeliest.
        const std::size_t first = open_.back().firstChildName;
        std::size_t found = childNames_.size();
        for (std::size_t i = childNames_.size(); i-- > first;)
            if (sameName(prefix, name, childNames_[i].prefix, childNames_[i].name)) {
                found = i;
                break;
            }
        if (found == childNames_.size())
            childNames_.push_back({prefix, name, 1});
        else
            position = ++childNames_[found].count;
    }
    open_.push_back({prefix, name, ++elements_, position, childNames_.size()});
}

void OpenElementPath::end() noexcept {
    if (open_.empty()) return;
    childNames_.resize(open_.back().firstChildName);
    open_.pop_back();
}

void OpenElementPath::holdInnermost() {
    if (holding()) return;
    held_.reserve(open_.size());
    for (const Open& e : open_) {
        std::string name = e.prefix != nullptr ? std::string(e.prefix) + ":" + e.name : std::string(e.name);
        held_.push_back({std::move(name), e.number, e.position, false});
    }
}

std::string OpenElementPath::heldPath() const {
    std::string path;
    for (const Held& e : held_) {
        path += '/';
        path += e.name;
        if (e.position > 1 || e.repeated) path += "[" + std::to_string(e.position) + "]";
    }
    return path;
}

std::vector<std::uint32_t> OpenElementPath::heldNumbers() const {
    std::vector<std::uint32_t> numbers;
    numbers.reserve(held_.size());
    for (const Held& e : held_) numbers.push_back(e.number);
    return numbers;
}
