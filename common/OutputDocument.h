#pragma once
// A document built in memory, append-only and in document order, then validated
// and saved as UTF-8. Nodes are small handles into the document's own arena, so
// building allocates nothing per node once the arena has grown.
//
// Saving writes a temporary file beside the target and renames it over the target,
// so an interrupted run never leaves a half-written file under the final name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/ComError.h"
#include "common/ParseError.h"

class OutputDocument {
public:
    // Handle of a node in this document; kDocumentNode stands for the document itself.
    using NodeId = std::uint32_t;
    static constexpr NodeId kDocumentNode = 0;

    OutputDocument();
    ~OutputDocument();
    OutputDocument(OutputDocument&&) noexcept;
    OutputDocument& operator=(OutputDocument&&) noexcept;

    // The "xml" processing instruction: the saved file opens with the XML declaration
    // for version 1.0 in UTF-8.
    void appendDeclaration();
    // A new element appended as last child of `parent` (the document or an element).
    // The name is UTF-8; a name that is not an XML name throws ComError.
    NodeId appendElement(NodeId parent, std::string_view name);
    // Text appended as last child of `element`, UTF-8. Text with characters that XML
    // cannot carry throws ComError naming the element.
    void appendText(NodeId element, std::string_view utf8);
    // The same for bytes in the process code page; bytes that cannot be converted
    // throw ComError naming the element and the value.
    void appendLocalText(NodeId element, std::string_view local);
    // Sets (or replaces) an attribute without a namespace, e.g. "xmlns:xsi".
    void setAttribute(NodeId element, std::string_view name, std::string_view utf8Value);
    // An attribute in the XML Schema instance namespace, written as xsi:<localName>;
    // the element then declares the xsi prefix unless it already carries xmlns:xsi.
    void setSchemaInstanceAttribute(NodeId element, std::string_view localName, std::string_view utf8Value);

    // Name of an element (for messages).
    std::string_view elementName(NodeId element) const;
    NodeId documentElement() const;  // kDocumentNode when there is none yet

    // Validates against the schema named on the root element. A relative location
    // resolves against the directory of the file the document was last saved to,
    // or against the working directory when it has not been saved.
    [[nodiscard]] ParseError validate() const;
    // The same with a relative location resolved against `baseDirectory`: the
    // directory the document is about to be saved in, so that the location means
    // what it will mean in the saved file.
    [[nodiscard]] ParseError validate(const std::string& baseDirectory) const;

    // Saves to `path` (temporary file and rename). Throws ComError on failure.
    void save(const std::string& path);

    // What a save does with a symbolic link at the path: write the file it points to (a
    // path the user named), or replace the link itself (a name made from the data, where
    // a link planted in the output directory must not lead anywhere).
    enum class Links { Follow, Replace };
    // The same without throwing: false with `error` filled in.
    [[nodiscard]] bool trySave(const std::string& path, ComError* error = nullptr, Links links = Links::Follow);

    // The serialised document (what save writes).
    std::string serialize() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
