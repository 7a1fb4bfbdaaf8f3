// SPDX-License-Identifier: Apache-2.0
#include "describe/ElementNames.h"

#include "text/Limits.h"
#include "text/Utf8.h"
#include "xml/XmlText.h"

namespace {

bool isLetter(unsigned c) { return xmltext::isLetter(c) || c == '_'; }
bool isNameCharacter(unsigned c) { return isLetter(c) || xmltext::isNameFollower(c) || c == '-' || c == '.'; }

void appendCodePoint(unsigned c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// At most the characters a name may have.
std::string cut(const std::string& name, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < name.size(); ++at)
        if (!utf8::isContinuation(static_cast<unsigned char>(name[at])) && count++ == characters)
            return name.substr(0, at);
    return name;
}

}  // namespace

std::string ElementNames::make(std::string_view text, std::string_view fallback) {
    std::string name;
    bool wordStart = false;
    for (std::size_t at = 0; at < text.size();) {
        unsigned c = 0;
        const std::size_t length = utf8::decode(text, at, c);
        if (length == 0) {
            ++at;
            wordStart = !name.empty();
            continue;
        }
        at += length;
        if (!isNameCharacter(c)) {
            wordStart = !name.empty();
            continue;
        }
        if (name.empty() && !isLetter(c)) name += '_';
        if (wordStart && c >= 'a' && c <= 'z') c -= 'a' - 'A';
        appendCodePoint(c, name);
        wordStart = false;
    }
    if (name.empty()) name = std::string(fallback);
    name = cut(name, limits::kName);
    std::string unique = name;
    for (int n = 2; used_.count(unique) != 0; ++n) {
        const std::string number = std::to_string(n);
        unique = cut(name, limits::kName - number.size()) + number;
    }
    used_.insert(unique);
    return unique;
}
