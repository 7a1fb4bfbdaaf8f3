// SPDX-License-Identifier: Apache-2.0
#pragma once
// A description text loaded from memory without validation and compiled, for the tests
// of the readers and writers; the document stays, for tests that also read elements of
// it as input.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "xml/XmlDocument.h"
#include "descriptions/DescriptionElement.h"
#include "descriptions/DescriptionTree.h"

namespace testing_support {

class CompiledDescription {
public:
    explicit CompiledDescription(const std::string& text) : document_(load(text)), tree_(document_) {}
    CompiledDescription(const CompiledDescription&) = delete;
    CompiledDescription& operator=(const CompiledDescription&) = delete;

    const XmlDocument& document() const { return document_; }
    const DescriptionTree& tree() const { return tree_; }
    // The first element of that name (ComError when there is none).
    const DescriptionElement& first(std::string_view name) const { return required(tree_.first(name), name); }

private:
    static XmlDocument load(const std::string& text) {
        XmlDocument document;
        document.setValidateOnParse(false);
        EXPECT_TRUE(document.loadMemory(text, "description.xml")) << text;
        return document;
    }
    XmlDocument document_;
    DescriptionTree tree_;
};

}  // namespace testing_support
