// SPDX-License-Identifier: Apache-2.0
#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace utf8 {

// Reads UTF-8 strictly, one character at a time, and offers cheaper helpers for text already known
// to be valid. decode() needs `at` inside the text and returns the bytes taken, or 0 for a
// malformed sequence, when codePoint is not to be used. isValid() builds on it and skips ASCII
// through asciiRun(); the counting and cutting functions look at continuation bytes alone.
std::size_t decode(std::string_view text, std::size_t at, unsigned& codePoint) noexcept {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could begin nothing but overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (!isContinuation(byte)) return 0;
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    // 0xE0 0x80 0x80 decodes to 0, below 0x800, and is refused.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

std::size_t asciiRun(std::string_view text, std::size_t at) noexcept {
    const std::size_t start = at;
    while (at + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        // The mask holds the top bit of all eight bytes; if one is set, the loop below finds where
        // the run ends.
        if (word & 0x8080808080808080ull) break;
        at += 8;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at - start;
}

bool isValid(std::string_view text) noexcept {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            at += asciiRun(text, at);
            continue;
        }
        unsigned codePoint;
        const std::size_t length = decode(text, at, codePoint);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::size_t characterCount(std::string_view text) noexcept {
    std::size_t count = 0;
    for (char c : text)
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    return count;
}

std::size_t firstCharacterLength(std::string_view text) noexcept {
    if (text.empty()) return 0;
    std::size_t length = 1;
    while (length < text.size() && isContinuation(static_cast<unsigned char>(text[length]))) ++length;
    return length;
}

std::size_t cutPoint(std::string_view text, std::size_t maxBytes) noexcept {
    if (text.size() <= maxBytes) return text.size();
    // This is the first byte dropped. If it continues a character, the cut moves back to that
    // character's lead: 0xC3 0xA9 with maxBytes 1 gives 0.
    std::size_t at = maxBytes;
    while (at > 0 && isContinuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

}  // namespace utf8
