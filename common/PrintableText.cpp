/*
 * Makes a value printable in a message: control bytes become escapes such as \x0A, other bytes
 * pass unchanged, and a cut value ends in "...".
 */
#include "common/PrintableText.h"

std::string printableText(std::string_view value, std::size_t maxBytes) {
    std::size_t size = value.size();
    const bool cut = size > maxBytes;
    if (cut) {
        // value[size] is the first byte dropped; cutting "aé" at 2 would split the é, so only "a"
        // stays.
        size = maxBytes;
        while (size > 0 && (static_cast<unsigned char>(value[size]) & 0xC0) == 0x80) --size;
    }
    std::string out;
    out.reserve(size + 8);
    for (char ch : value.substr(0, size)) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else {
            out.push_back(ch);
        }
    }
    if (cut) out += "...";
    return out;
}
