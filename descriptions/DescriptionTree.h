// SPDX-License-Identifier: Apache-2.0
#pragma once
// The compiled elements of one File Description Document, with an index of the
// elements by name. Made once when the document is loaded and never changed, but for
// the code-page forms of its texts when the code page changes; loading another document
// makes another tree, so nothing of the previous one survives a reload.
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "descriptions/DescriptionElement.h"

class XmlDocument;

class DescriptionTree {
public:
    // Compiles every element of the loaded document.
    explicit DescriptionTree(const XmlDocument& document);
    DescriptionTree(const DescriptionTree&) = delete;
    DescriptionTree& operator=(const DescriptionTree&) = delete;

    const DescriptionElement* root() const noexcept { return elements_.empty() ? nullptr : &elements_.front(); }
    // Every element of that name, in document order.
    std::span<const DescriptionElement* const> elementsNamed(std::string_view name) const;
    // The first element of that name in document order, or null.
    const DescriptionElement* first(std::string_view name) const;
    // The same for a setting the run needs: when there is none, the ComError of
    // `required`, whose Location line says what to add to the document's root element.
    const DescriptionElement& requiredSetting(std::string_view name) const;
    const std::string& path() const noexcept { return path_; }
    // Converts the texts the programs use in the code page (ElementName, TagValue,
    // DataType, FillCharacter) again, after the code page changed.
    void localize();

private:
    friend class DescriptionElement;

    std::string path_;
    std::deque<DescriptionElement> elements_;  // in document order; addresses stay put
    std::unordered_map<std::string, std::vector<const DescriptionElement*>> byName_;
};
