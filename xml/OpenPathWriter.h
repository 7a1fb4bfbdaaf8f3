// SPDX-License-Identifier: Apache-2.0
#pragma once
// The bytes of a document written append-only from its open path: the elements from the
// root down to the one appended last, with the attributes of that last one until its
// start tag is due. A new child of an element completes the subtree of the element's
// previous child, whose bytes are then final. The finished bytes collect in out() until
// their owner takes them; nothing of a completed element is kept, so a document of any
// size takes the memory of its deepest path.
//
// Names and values are checked by the caller (xmltext); this class only lays them out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OpenPathWriter {
public:
    static constexpr std::size_t kNotOpen = static_cast<std::size_t>(-1);

    OpenPathWriter();

    std::size_t depth() const noexcept { return open_.size(); }
    // Where the element `id` is on the open path (root first), or kNotOpen.
    std::size_t indexOf(std::uint32_t id) const noexcept;
    std::string_view nameAt(std::size_t index) const noexcept;
    // Whether the element at `index` still takes attributes: it is the deepest one and
    // its start tag is not written.
    bool takesAttributes(std::size_t index) const noexcept {
        return index + 1 == open_.size() && !open_[index].started;
    }
    // The pending attribute `name` of the element at `index`, or kNotOpen.
    std::size_t findAttribute(std::size_t index, std::string_view name) const;
    // Sets (or replaces) an attribute of the element at `index`, which takes attributes.
    void putAttribute(std::string_view name, std::string_view value);

    // Makes the element at `index` the deepest open one, with its start tag written:
    // it is about to get a child or text.
    void enter(std::size_t index);
    // Appends the element `id` below the deepest open one (entered first).
    void push(std::uint32_t id, std::string_view name);
    // Appends escaped text to the deepest open element (entered first).
    void appendText(std::string_view utf8);

    // What completes the document from here: the end of every open element, and the
    // line end after the root's.
    void writeEnd(std::string& target, bool hasRoot) const;
    // Writes that end into out() and forgets the path.
    void finish(bool hasRoot);

    // The finished bytes not yet taken.
    std::string& out() noexcept { return out_; }
    const std::string& out() const noexcept { return out_; }

private:
    // An element of the open path; its name is held in the path's name text.
    struct OpenElement {
        std::uint32_t id;
        std::size_t nameOffset;
        std::size_t nameSize;
        bool started;  // its start tag is written: it has a child
    };
    // An attribute of the deepest open element while its start tag is due.
    struct PendingAttribute {
        std::size_t nameOffset;
        std::size_t nameSize;
        std::size_t valueOffset;
        std::size_t valueSize;
    };

    std::string_view nameOf(const OpenElement& e) const {
        return std::string_view(names_).substr(e.nameOffset, e.nameSize);
    }
    void writeStartTag(std::string& target, const OpenElement& e, bool empty) const;
    void writeEndTag(std::string& target, const OpenElement& e) const;
    void closeLast();
    void clearAttributes();

    std::vector<OpenElement> open_;  // root first
    std::string names_;              // the names of the open path, in its order
    std::vector<PendingAttribute> attributes_;
    std::string attributeText_;
    std::string out_;
};
