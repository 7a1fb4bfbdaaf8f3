// SPDX-License-Identifier: Apache-2.0
#pragma once
// One pass over a document file that keeps nothing of it: whether it is well formed
// and, when asked, valid against the schema its root element names. The parse is the one
// a load makes (the same parser, options and refusal of entity declarations), only no
// tree is built, so its reports are those of XmlDocument::load and validate for the same
// file while memory does not grow with the document.
//
// It also holds the document to the limits of ParseLimits, as the stream reader does, and
// ends when a signal asks the run to end: both throw their failure (the limit's message
// at the document's line, or the interruption).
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
    // With `validate`, validationError() then tells whether the document is valid.
    [[nodiscard]] bool check(const std::string& path, bool validate);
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
