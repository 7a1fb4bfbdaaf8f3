// SPDX-License-Identifier: Apache-2.0
#pragma once
// A description text (see DescriptionXml.h) loaded from memory without validation and
// compiled, for the tests of the readers, writers and cells and for the fuzz targets; the
// document stays, for tests that also read elements of it as input. The texts are the
// tests' own, so one that does not load is a mistake in the test: it throws (not a
// Failure, which a test or target may catch as the converters' own).
#include <stdexcept>
#include <string>
#include <string_view>

#include "descriptions/DescriptionElement.h"
#include "descriptions/DescriptionTree.h"
#include "xml/XmlDocument.h"

namespace testing_support {

class CompiledDescription {
public:
    explicit CompiledDescription(const std::string& text) : document_(load(text)), tree_(document_) {}
    CompiledDescription(const CompiledDescription&) = delete;
    CompiledDescription& operator=(const CompiledDescription&) = delete;

    const XmlDocument& document() const { return document_; }
    const DescriptionTree& tree() const { return tree_; }
    // The first compiled element of that name (ComError naming it when there is none).
    const DescriptionElement& first(std::string_view name) const { return required(tree_.first(name), name); }
    // The first node of that name, as the input documents are read.
    XmlNode node(const std::string& name) const { return document_.firstElementByTagName(name); }

private:
    static XmlDocument load(const std::string& text) {
        XmlDocument document;
        document.setValidateOnParse(false);
        if (!document.loadMemory(text, "description.xml"))
            throw std::invalid_argument("The test's description does not load (" + document.parseError().reason +
                                        "): " + text);
        return document;
    }
    XmlDocument document_;
    DescriptionTree tree_;
};

}  // namespace testing_support
