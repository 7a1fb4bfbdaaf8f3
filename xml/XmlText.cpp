// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlText.h"

#include <libxml/chvalid.h>

#include "text/Utf8.h"

namespace xmltext {
namespace {
// Tests single bytes, not characters: every byte from 0x80 up passes, so a multi-byte character
// gets through both here and in isNameChar.
bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}
}  // namespace

bool isName(std::string_view name) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!isNameChar(static_cast<unsigned char>(c))) return false;
    // The byte tests let malformed sequences through, so the encoding is checked last, over the
    // whole name.
    return utf8::isValid(name);
}

std::size_t firstForbiddenCharacter(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
        // U+FFFE and U+FFFF are the bytes EF BF BE and EF BF BF; the bound on i + 2 keeps the
        // look-ahead inside the view, and a sequence cut short is left to isText's UTF-8 check.
        if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(utf8[i + 2]) == 0xBE || static_cast<unsigned char>(utf8[i + 2]) == 0xBF))
            return i;
    }
    return std::string_view::npos;
}

bool isText(std::string_view utf8) {
    return firstForbiddenCharacter(utf8) == std::string_view::npos && utf8::isValid(utf8);
}

bool isLetter(unsigned codePoint) { return xmlIsBaseCharQ(codePoint) || xmlIsIdeographicQ(codePoint); }

bool isNameFollower(unsigned codePoint) {
    return xmlIsDigitQ(codePoint) || xmlIsCombiningQ(codePoint) || xmlIsExtenderQ(codePoint);
}

// Copies unescaped runs whole, `start` being the first byte not yet copied. For "a<b", i = 1
// appends "a" and "&lt;" and sets start to 2; the last append adds "b".
void appendEscaped(std::string& target, std::string_view text, bool inAttribute) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* replacement = nullptr;
        switch (text[i]) {
            case '&': replacement = "&amp;"; break;
            case '<': replacement = "&lt;"; break;
            // Escaped so that "]]>", which XML forbids in character data, cannot appear.
            case '>': replacement = "&gt;"; break;
            case '\r': replacement = "&#13;"; break;
            case '"':
                if (inAttribute) replacement = "&quot;";
                break;
            case '\t':
                if (inAttribute) replacement = "&#9;";
                break;
            case '\n':
                if (inAttribute) replacement = "&#10;";
                break;
            default: break;
        }
        if (replacement) {
            target.append(text.substr(start, i - start));
            target.append(replacement);
            start = i + 1;
        }
    }
    // When the last character was replaced, start equals the size and substr gives an empty view
    // rather than throwing.
    target.append(text.substr(start));
}

std::string attributeValue(std::string_view text) {
    std::string value;
    value.reserve(text.size());
    appendEscaped(value, text, true);
    return value;
}

}  // namespace xmltext
