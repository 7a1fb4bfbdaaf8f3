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

#include "failure/ParseError.h"
#include "io/FileVersion.h"

struct _xmlSchema;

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
    // The compiled schema the root element of the document names, for validating it while
    // it is read by another pass; the document is read up to its root element's start tag
    // only. Null when it fails before (parseError() tells why) or names no schema that
    // can be used (validationError() tells why). The schema is looked up as check does.
    [[nodiscard]] _xmlSchema* namedSchema(const std::string& path, const std::string& schemaFallbackDir = {});

    const ParseError& parseError() const noexcept { return parseError_; }
    const ParseError& validationError() const noexcept { return validationError_; }
    // The version of the file the last call read; unknown when its passes found
    // different ones (the file changed between them) or the file could not be opened.
    const FileVersion& version() const noexcept { return version_; }

    struct Pass;

private:
    // Starts a call: no version seen yet.
    void begin() noexcept;
    [[nodiscard]] bool run(const std::string& path, Pass& pass);
    // The prolog pass that finds the schema; null as namedSchema says.
    _xmlSchema* schemaOf(const std::string& path, const std::string& schemaFallbackDir, std::string& schemaPath);

    ParseError parseError_;
    ParseError validationError_;
    FileVersion version_;
    bool firstPass_ = true;
};
