#pragma once
// One loaded and validated File Description Document with its grammar element and
// the root element name of the documents it describes. The vocabulary is in
// docs/file-description.md, its schema in schemas/FileDescription.xsd.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/XmlDocument.h"
#include "common/XmlNode.h"

class FileDescription {
public:
    // Creates the document instance (synchronous, validating while parsing). When it
    // cannot be created, the status is handed to rememberCreationStatus and failure
    // code 1 is raised without a message.
    FileDescription();

    // Loads and validates the document at `path` and takes its grammar element and
    // root element name. 0, or 1 after "Parsing Error of " / "Validation Error of "
    // and the report, or after the message for a root element name above
    // kMaxNameLength characters. A document without a Grammar element raises the
    // ComError 0x80004003 ("Grammar element of <path> is missing") here, and a Grammar
    // without ElementName the ComError 0x80020005 of the missing attribute: both end
    // the run with the COM error report. May be called again to load another
    // document; what the previous load found is forgotten first.
    [[nodiscard]] std::int32_t load(const std::string& path);

    const XmlDocument& document() const noexcept { return document_; }
    // The first Grammar element in document order; null until a load succeeded.
    XmlNode grammar() const noexcept { return grammar_; }
    const std::string& rootElementName() const noexcept { return rootElementName_; }
    const std::string& path() const noexcept { return path_; }

    // The first element of that name anywhere in the document (the root included), or
    // a null node. Callers that require a setting use
    // setting(name).required(name).attributeText("value"), which raises the COM errors.
    XmlNode setting(std::string_view name) const;

    static constexpr std::size_t kMaxNameLength = 127;

private:
    XmlDocument document_;
    XmlNode grammar_;
    std::string rootElementName_;
    std::string path_;
};
