// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a reader that goes through a document as a stream (the start and end of each
// element) stands: the open elements, each with its number in document order (the root
// is 1) and its position among the siblings of its name. Only the open elements and the
// names of their children are kept, so the memory does not depend on the document's size.
//
// One element's place can be held (the element a validation error concerns). It is
// completed as the reading goes on: an element of it whose parent gets a later child of
// its name is shown with its position, so that the path reads as a path of the loaded
// tree does (/Customers/Customer[151]/Active, /Customers/Customer when there is one).
#include <cstdint>
#include <string>
#include <vector>

class OpenElementPath {
public:
    // A new element inside the innermost open one. The names (the prefix may be null)
    // must stay valid until the element ends; libxml2's dictionary keeps those it gives.
    void start(const char* prefix, const char* name);
    // The innermost open element ends.
    void end() noexcept;

    // Holds the place of the innermost open element, the first time only.
    void holdInnermost();
    bool holding() const noexcept { return !held_.empty(); }
    // The held element's path, "/Root/Row[3]/Text" (empty when none is held).
    std::string heldPath() const;
    // The numbers of the held element and of its ancestors, root first.
    std::vector<std::uint32_t> heldNumbers() const;

private:
    struct Open {
        const char* prefix;
        const char* name;
        std::uint32_t number;
        std::uint32_t position;
        std::size_t firstChildName;  // where its children's names begin in childNames_
    };
    struct ChildName {
        const char* prefix;
        const char* name;
        std::uint32_t count;
    };
    struct Held {
        std::string name;  // with its prefix
        std::uint32_t number;
        std::uint32_t position;
        bool repeated;  // its parent has a later child of its name
    };

    static bool sameName(const char* prefix, const char* name, const char* otherPrefix, const char* otherName) noexcept;

    std::vector<Open> open_;
    std::vector<ChildName> childNames_;
    std::vector<Held> held_;
    std::uint32_t elements_ = 0;
};
