#pragma once
// A loaded XML document: a shared reference (copies share one document). Loading
// never depends on the schema: with validate-on-parse set, a successful load is
// followed at once by validation, whose result `validate()` then returns without
// doing the work again. Network access, DTD loading and external entities are off.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ComError.h"
#include "common/ParseError.h"
#include "common/XmlNode.h"

class XmlDocument {
public:
    // Creates a document instance; the status is kOk or the failure (out stays empty).
    [[nodiscard]] static HRESULT create(XmlDocument& out);
    // An empty reference; every call except create() on it throws ComError(0x80004003).
    XmlDocument() = default;

    void setAsync(bool async);
    void setValidateOnParse(bool validate);

    // Loads the file at `path`, replacing what the instance held. False when the file
    // cannot be read or is not well-formed; parseError() then tells why.
    [[nodiscard]] bool load(const std::string& path);
    const ParseError& parseError() const;
    // Validates the loaded document against the schema it names on its root
    // (xsi:noNamespaceSchemaLocation or xsi:schemaLocation).
    [[nodiscard]] ParseError validate() const;

    XmlNode documentElement() const;
    std::vector<XmlNode> elementsByTagName(std::string_view name) const;
    XmlNode firstElementByTagName(std::string_view name) const;
    const std::string& path() const;

    bool isNull() const noexcept { return !impl_; }

    struct Impl;

private:
    Impl& impl() const;
    std::shared_ptr<Impl> impl_;
};
