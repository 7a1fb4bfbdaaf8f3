// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document built append-only and in document order, then validated and saved as
// UTF-8. Only the open path is kept: the elements from the root down to the one last
// appended, and the attributes of that last one until its start tag is written. A new
// child of an element completes the previous child's subtree, whose bytes are final at
// once; an element of the completed part can no longer be appended to.
//
// The finished bytes are held in memory until the document is given the path it will
// be saved to (streamTo); from then on they go, in large blocks, to the temporary file
// of that save as they are made, so memory stays the same for any size of document.
// The save stays one step: the file gets the target's name only when trySave completes
// it, and a document that fails or is dropped before leaves nothing under that name
// (see SaveFile).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "failure/ComError.h"
#include "failure/ParseError.h"
#include "io/IoResult.h"
#include "io/SaveFile.h"
#include "xml/SchemaLookup.h"

class OutputDocument {
public:
    // Handle of a node in this document; kDocumentNode stands for the document itself.
    // Elements are numbered from 1 in the order they are appended, which is document
    // order: the numbers a streamed validation gives (ParseError::elementNumbers).
    using NodeId = std::uint32_t;
    static constexpr NodeId kDocumentNode = 0;

    OutputDocument();
    ~OutputDocument();
    OutputDocument(OutputDocument&&) noexcept;
    OutputDocument& operator=(OutputDocument&&) noexcept;

    // What a save does with a symbolic link at the path: write the file it points to (a
    // path the user named), or replace the link itself (a name made from the data, where
    // a link planted in the output directory must not lead anywhere).
    using Links = SaveFile::Links;

    // From now on the document is written to the temporary file of a save to `path` as
    // it is built, what was built before included; trySave(path) completes the save. A
    // temporary file that cannot be made is reported by trySave, as a save that fails.
    void streamTo(const std::string& path, Links links = Links::Follow);
    bool streaming() const noexcept;
    // While the document is in memory, it may hold at most `bytes` bytes: an append past
    // them throws ComError (a document made ahead of its turn that grows too large).
    void limitHeldBytes(std::size_t bytes) noexcept;

    // The "xml" processing instruction: the saved file opens with the XML declaration
    // for version 1.0 in UTF-8.
    void appendDeclaration();
    // A new element appended as last child of `parent` (the document or an element of
    // the open path, whose later children it completes). The name is UTF-8; a name that
    // is not an XML name, or a parent that is complete, throws ComError.
    NodeId appendElement(NodeId parent, std::string_view name);
    // Text appended as last child of `element`, UTF-8. Text with characters that XML
    // cannot carry throws ComError naming the element.
    void appendText(NodeId element, std::string_view utf8);
    // The same for bytes in the process code page; bytes that cannot be converted
    // throw ComError naming the element and the value.
    void appendLocalText(NodeId element, std::string_view local);
    // Sets (or replaces) an attribute without a namespace, e.g. "xmlns:xsi". Attributes
    // are set before the element's content: once the element has a child its start tag
    // is written, and setting one throws ComError.
    void setAttribute(NodeId element, std::string_view name, std::string_view utf8Value);
    // An attribute in the XML Schema instance namespace, written as xsi:<localName>;
    // the element then declares the xsi prefix unless it already carries xmlns:xsi.
    void setSchemaInstanceAttribute(NodeId element, std::string_view localName, std::string_view utf8Value);

    // Name of an element (for messages): of any element while the document is in memory,
    // of those on the open path once it is streamed; empty for other nodes.
    std::string_view elementName(NodeId element) const;
    NodeId documentElement() const;  // kDocumentNode when there is none yet

    // Validates against the schema named on the root element. A relative location
    // resolves against the directory of the file the document was last saved to,
    // or against the working directory when it has not been saved.
    //
    // A streamed document is complete once validated: its open elements are closed and
    // the temporary file is read back as a stream. When that file could not be written,
    // the result is no error, and the save reports why.
    [[nodiscard]] ParseError validate();
    // The same with a relative location resolved against `lookup`: the directory the
    // document is about to be saved in, so that the location means what it will mean
    // in the saved file (and a directory to look in next).
    [[nodiscard]] ParseError validate(const xmlsupport::SchemaLookup& lookup);

    // Completes a streamed document: the end of its open elements goes to its file, and
    // nothing more can be added; trySave then only gives the file its name. Nothing for a
    // document in memory.
    void complete();

    // Saves to `path`. Throws ComError on failure.
    void save(const std::string& path);
    // The same without throwing: the error's reason is the ComError's description and
    // its status the ComError's code. A document in memory is written out and stays as
    // it is, to be saved again; a streamed document is completed and saved to the path of
    // streamTo (`links` as given there), once.
    IoResult<> trySave(const std::string& path, Links links = Links::Follow);

    // The serialised document (what save writes), for a document in memory; a streamed
    // one throws ComError.
    std::string serialize() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
