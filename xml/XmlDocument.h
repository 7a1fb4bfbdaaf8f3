// SPDX-License-Identifier: Apache-2.0
#pragma once
// A loaded XML document. Loading never depends on the schema: with validate-on-parse
// set, a successful load is followed at once by validation, whose result validate()
// then returns without doing the work again. Network access, DTD loading and external
// entities are off; a document that declares an entity is refused.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "failure/ComError.h"
#include "failure/ParseError.h"
#include "xml/XmlNode.h"

struct _xmlDoc;
class XmlDocument;
namespace xmlsupport {
_xmlDoc* rawDocument(const XmlDocument& document);
}

class XmlDocument {
public:
    // An instance that holds no document until one is loaded. It keeps its parser for
    // every later load, so the names of all the documents a run reads are held once.
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    void setValidateOnParse(bool validate);
    // A schema file called `name` that a document names and that cannot be opened is
    // read from `path` instead (the programs' own copy of a schema); nothing when `path`
    // is empty.
    void setSchemaSubstitute(std::string name, std::string path);

    // Loads the file at `path`, replacing what the instance held. False when the file
    // cannot be read or is not well-formed; parseError() then tells why.
    [[nodiscard]] bool load(const std::string& path);
    // The same for a text in memory; `name` stands for its path, in messages and where a
    // relative schema location is resolved (against its directory, or the working
    // directory when it has none).
    [[nodiscard]] bool loadMemory(std::string_view text, const std::string& name);
    const ParseError& parseError() const;
    // Validates the loaded document against the schema it names on its root
    // (xsi:noNamespaceSchemaLocation or xsi:schemaLocation).
    [[nodiscard]] ParseError validate() const;

    XmlNode documentElement() const;
    std::vector<XmlNode> elementsByTagName(std::string_view name) const;
    XmlNode firstElementByTagName(std::string_view name) const;
    const std::string& path() const;
    // The document as text in UTF-8 (its declaration saying so).
    [[nodiscard]] std::string serialize() const;

    struct Impl;

private:
    friend _xmlDoc* xmlsupport::rawDocument(const XmlDocument& document);
    Impl& impl() const;
    std::unique_ptr<Impl> impl_;
};
