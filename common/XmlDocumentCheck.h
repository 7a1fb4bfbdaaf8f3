// SPDX-License-Identifier: Apache-2.0
#pragma once
// One pass over a document file that keeps nothing of it: whether it is well formed
// and, when asked, valid against the schema its root element names. The parse is the one
// a load makes (the same parser, options and refusal of entity declarations), only no
// tree is built, so its reports are those of XmlDocument::load and validate for the same
// file while memory does not grow with the document.
#include <memory>
#include <string>

#include "common/ParseError.h"

class XmlDocumentCheck {
public:
    XmlDocumentCheck();
    ~XmlDocumentCheck();
    XmlDocumentCheck(const XmlDocumentCheck&) = delete;
    XmlDocumentCheck& operator=(const XmlDocumentCheck&) = delete;

    // False when the file cannot be read or is not well formed; parseError() tells why.
    // With `validate`, validationError() then tells whether the document is valid; a
    // relative schema location that names no file from the document's directory is
    // looked up in `schemaFallbackDir` next, when it is given.
    [[nodiscard]] bool check(const std::string& path, bool validate, const std::string& schemaFallbackDir = {});
    // The document up to the start tag of its root element only: false when it fails
    // before (an entity declaration included), with parseError() as check gives it.
    [[nodiscard]] bool checkProlog(const std::string& path);

    const ParseError& parseError() const noexcept { return parseError_; }
    const ParseError& validationError() const noexcept { return validationError_; }

    struct Pass;

private:
    [[nodiscard]] bool run(const std::string& path, Pass& pass);

    ParseError parseError_;
    ParseError validationError_;
};
