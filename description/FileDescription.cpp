#include "description/FileDescription.h"

#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/FailureCode.h"
#include "common/Frame.h"

FileDescription::FileDescription() {
    const HRESULT created = XmlDocument::create(document_);
    if (created != status::kOk) {
        // The frame prints nothing for code 1 on the legacy-to-XML side and the
        // creation report on the other; either way it needs the status.
        rememberCreationStatus(created);
        raiseFailure(1);
    }
    document_.setAsync(false);
    document_.setValidateOnParse(true);
}

std::int32_t FileDescription::load(const std::string& path) {
    // Nothing of an earlier document may survive a failed load of the next one.
    grammar_ = XmlNode();
    rootElementName_.clear();
    path_ = path;

    if (!document_.load(path)) {
        writeErrLine("Parsing Error of " + path);
        reportParseError(document_.parseError());
        return 1;
    }
    // Validated on every load, whatever the -v option says: a broken description
    // would otherwise fail half-way through a conversion.
    const ParseError validation = document_.validate();
    if (validation.failed()) {
        writeErrLine("Validation Error of " + path);
        reportParseError(validation);
        return 1;
    }

    const XmlNode grammar = document_.firstElementByTagName("Grammar");
    const std::string_view name = grammar.required("Grammar element of " + path).attributeText("ElementName");
    // The limit is in characters (as the schema counts them), not in UTF-8 bytes.
    std::size_t characters = 0;
    for (char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    if (characters > kMaxNameLength) {
        writeErrLine("Error - Root element name longer than 127 characters in " + path + ": " + std::string(name));
        return 1;
    }
    grammar_ = grammar;
    rootElementName_.assign(name);
    return 0;
}

XmlNode FileDescription::setting(std::string_view name) const { return document_.firstElementByTagName(name); }
