// SPDX-License-Identifier: Apache-2.0
#pragma once
// An input document read as a stream (libxml2's xmlTextReader): the forward walk of
// XmlElementCursor, holding only the elements on the path to the cursor and, for the
// element read as a record, its content; memory does not depend on the document's size.
// What the walk is handed is a small tree of the document's own nodes, so XmlNode reads
// it as it reads a loaded document (names, texts, attributes, lines, locations).
//
// A document that turns out not well formed fails the move that meets the fault: a
// Failure with code 2 and the parse error report is thrown, and failed() stays true.
// Entity declarations are refused before the walk begins, as a load refuses them. A
// document past the limits (ParseLimits) fails the same way, with the limit's message;
// a record element read whole past limits::kRecordElementBytes fails record(), the
// document being read on. A signal noted while the document is read ends the reading
// at once with the interruption's failure.
//
// Given a compiled schema, the reader validates the document while it reads it: what the
// schema rejects is noted apart (rejected()), not as a fault of the parse, so that the
// walk goes on and the caller decides once the document has been read.
//
// Each document gets a reader of its own, and so a name dictionary of its own: the names
// of one document are not kept for the next.
#include <memory>
#include <string>

#include "failure/ParseError.h"
#include "io/FileDescriptor.h"
#include "io/FileVersion.h"
#include "xml/XmlElementCursor.h"

// A compiled schema of the XML layer (XmlDocumentCheck::namedSchema gives one).
struct _xmlSchema;

class XmlStreamReader final : public XmlElementCursor {
public:
    XmlStreamReader();
    ~XmlStreamReader() override;
    XmlStreamReader(const XmlStreamReader&) = delete;
    XmlStreamReader& operator=(const XmlStreamReader&) = delete;

    // Opens the document at `path` (a regular file) and moves to its root element,
    // validating it against `schema` as it is read when one is given. False when it cannot
    // be read or fails before its root element; failure() tells why, and changed() whether
    // it was because the file changed after its prolog was checked.
    [[nodiscard]] bool open(const std::string& path, _xmlSchema* schema = nullptr);

    XmlNode element() const override;
    XmlNode record() override;
    [[nodiscard]] bool toFirstChild() override;
    [[nodiscard]] bool toNextSibling() override;
    const std::string& documentPath() const override { return path_; }

    // Reads what is left of the document; false when it is not well formed. Throws
    // nothing; stops early, finding nothing wrong, when a signal asked the run to end.
    [[nodiscard]] bool readToEnd();
    bool failed() const noexcept { return failure_.failed(); }
    bool changed() const noexcept { return changed_; }
    // Whether the schema given to open rejected what has been read of the document.
    bool rejected() const noexcept;
    // The version of the file open, as it is now (unknown once closed): the caller that
    // checked the document in a pass of its own compares it with that pass's.
    FileVersion version() const noexcept { return FileVersion::of(file_.get()); }
    // What the parser reported, as a load reports it.
    const ParseError& failure() const noexcept { return failure_; }

    // Ends reading the document; the nodes handed out are gone once the next one is
    // opened.
    void close();

    // Called by libxml2 for each error it reports, and for each error of the validation.
    void noteError(const void* error);
    void noteValidityError(const void* error);

private:
    // One step of the reader (Next skips the current element's content); its result,
    // -1 when the document is not well formed.
    int step(bool skip);
    // The same, throwing the parse failure; false at the end of the document.
    bool move(bool skip);
    [[noreturn]] void throwFailure();
    void describeFailure();
    // Closes the document and frees its reader.
    void release();

    // The parse itself (libxml2's reader with what feeds it, what it is held to and what
    // goes between the parser and the tree), kept inside the XML layer.
    struct Parse;
    std::unique_ptr<Parse> parse_;
    FileDescriptor file_;
    std::string path_;
    ParseError failure_;
    bool errorSeen_ = false;
    int errorCode_ = 0;
    std::string errorMessage_;
    long errorLine_ = 0;
    long errorColumn_ = 0;
    // Depth of the element the cursor is at, and whether it is at its start tag (its
    // content not yet passed) or at its end.
    int depth_ = 0;
    bool atStart_ = false;
    bool open_ = false;
    bool changed_ = false;
    bool rejected_ = false;
};
