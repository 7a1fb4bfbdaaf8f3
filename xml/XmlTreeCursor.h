// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forward walk of XmlElementCursor over a loaded tree, from one of its elements.
#include <string>

#include "xml/XmlElementCursor.h"

class XmlTreeCursor final : public XmlElementCursor {
public:
    XmlTreeCursor(XmlNode element, std::string documentPath) : node_(element), documentPath_(std::move(documentPath)) {}

    XmlNode element() const override { return node_; }
    XmlNode record() override { return node_; }
    [[nodiscard]] bool toFirstChild() override;
    [[nodiscard]] bool toNextSibling() override;
    const std::string& documentPath() const override { return documentPath_; }

private:
    XmlNode node_;
    std::string documentPath_;
};
