#pragma once
// One loaded and validated File Description Document with its grammar element and
// the root element name of the documents it describes.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/XmlDocument.h"
#include "common/XmlNode.h"

class FileDescription {
public:
    // Creates the document instance (synchronous, validating); raises failure code 1
    // when it cannot be created.
    FileDescription();

    // Loads and validates the document at `path`; 0, or 1 after "Parsing Error of " /
    // "Validation Error of " and the report (or a message for a root name too long).
    [[nodiscard]] std::int32_t load(const std::string& path);

    const XmlDocument& document() const noexcept { return document_; }
    XmlNode grammar() const noexcept { return grammar_; }
    const std::string& rootElementName() const noexcept { return rootElementName_; }
    const std::string& path() const noexcept { return path_; }

    // The first element of that name anywhere in the document, or null.
    XmlNode setting(std::string_view name) const;
    // The `value` attribute of the first such element; nullopt-like empty when absent.
    // (Callers that require a setting use setting(name).required(...).attributeText("value").)

    static constexpr std::size_t kMaxNameLength = 127;

private:
    XmlDocument document_;
    XmlNode grammar_;
    std::string rootElementName_;
    std::string path_;
};
