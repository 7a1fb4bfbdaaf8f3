// SPDX-License-Identifier: Apache-2.0
#pragma once
// One loaded, validated and compiled File Description Document: its elements (the
// grammar and the settings) as a DescriptionTree, the grammar element and the root
// element name of the documents it describes. The vocabulary is in
// docs/file-description.md, its schema in schemas/FileDescription.xsd.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "descriptions/DescriptionElement.h"
#include "descriptions/DescriptionTree.h"
#include "io/EncodingChoice.h"
#include "io/Paths.h"
#include "xml/XmlDocument.h"

class FileDescription {
public:
    FileDescription();
    ~FileDescription();
    FileDescription(const FileDescription&) = delete;
    FileDescription& operator=(const FileDescription&) = delete;

    // Loads the document at `path`, validates it against the schema it names (whatever
    // "-v" says: a broken description would otherwise fail half-way through a
    // conversion) and compiles it. A failure is thrown with "Parsing Error of " or
    // "Validation Error of " and the path, then the parse-error report; or with the
    // message for a root element name above 127 characters. A document without a Grammar
    // element raises ComError 0x80004003, a Grammar without ElementName ComError
    // 0x80020005. May be called again to load another document: what the previous load
    // held is gone first, so that no element of it can be used by mistake.
    void load(const std::string& path);

    bool isLoaded() const noexcept { return grammar_ != nullptr; }
    // The first Grammar element in document order (ComError 0x80004003 before a load).
    const DescriptionElement& grammar() const;
    const std::string& rootElementName() const noexcept { return rootElementName_; }
    const std::string& path() const noexcept { return path_; }
    // Which file the description is, so that no run writes over it.
    const FileIdentity& identity() const noexcept { return identity_; }

    // The first element of that name anywhere in the document (the root included), or
    // null: a setting, of which only the first counts.
    const DescriptionElement* setting(std::string_view name) const;
    // Every element of that name, in document order.
    std::span<const DescriptionElement* const> elementsNamed(std::string_view name) const;
    // The compiled document (ComError 0x80004003 before a load).
    const DescriptionTree& tree() const;

    // The encoding the Encoding setting names (empty without one); the load fails for an
    // encoding that cannot be the legacy side's.
    const std::string& encoding() const noexcept { return encoding_; }
    // Applies `choice` with this description's setting: the chosen encoding becomes the
    // code page, and the description's texts are converted to it again when that changed
    // it. True when it did (settings read from the description before are to be read
    // again). Fails as EncodingChoice::apply does.
    [[nodiscard]] bool useEncoding(EncodingChoice& choice);
    // The description's texts converted again, after the code page changed.
    void localize();

private:
    XmlDocument document_;
    std::unique_ptr<DescriptionTree> tree_;
    const DescriptionElement* grammar_ = nullptr;
    std::string rootElementName_;
    std::string path_;
    std::string encoding_;
    FileIdentity identity_;
};
