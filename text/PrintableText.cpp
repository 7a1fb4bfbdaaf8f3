// SPDX-License-Identifier: Apache-2.0
#include "text/PrintableText.h"

#include "text/Utf8.h"

namespace {
// Makes text fit for a message by replacing control characters with \xNN, two upper-case hex
// digits taken from the high and low half of the byte, so 0x1B becomes \x1B. The three public
// functions differ in what they let through and in whether and where they cut.
void appendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
}
}  // namespace

std::string printableLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            appendEscaped(out, c);
        else
            out.push_back(ch);
    }
    return out;
}

std::string printableText(std::string_view value, std::size_t maxBytes) {
    // The limit counts bytes of the input; an escaped byte takes four in the result, which may
    // therefore be longer than maxBytes.
    const bool cut = value.size() > maxBytes;
    // Cut before a character, not inside one.
    const std::size_t size = utf8::cutPoint(value, maxBytes);
    std::string out;
    out.reserve(size + 8);
    for (char ch : value.substr(0, size)) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            appendEscaped(out, c);
        } else {
            out.push_back(ch);
        }
    }
    if (cut) out += "...";
    return out;
}

std::string printableBytes(std::string_view bytes, std::size_t maxBytes) {
    const bool cut = bytes.size() > maxBytes;
    std::string out;
    out.reserve((cut ? maxBytes : bytes.size()) + 8);
    for (char ch : bytes.substr(0, maxBytes)) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up are escaped too, so the cut needs no regard for character boundaries.
        if (c < 0x20 || c >= 0x7F)
            appendEscaped(out, c);
        else
            out.push_back(ch);
    }
    if (cut) out += "...";
    return out;
}
