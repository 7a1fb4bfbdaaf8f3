// SPDX-License-Identifier: Apache-2.0
#include "describe/XmlText.h"

#include <vector>

#include "text/Utf8.h"

namespace xml_text {

std::string attribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // Working byte by byte does not harm UTF-8: the characters replaced are all ASCII, and the
    // bytes of a multibyte character are all 0x80 or above.
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Line ends and tabs in an attribute would be read back as blanks.
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

bool holds(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        unsigned c = 0;
        const std::size_t length = utf8::decode(utf8, at, c);
        // A length of 0 marks malformed UTF-8; stopping here also keeps the loop from standing
        // still. Empty text passes.
        if (length == 0) return false;
        // Leaves out the surrogates D800 to DFFF as well as FFFE and FFFF.
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
        if (!allowed) return false;
        at += length;
    }
    return true;
}

std::string comment(std::string_view text, std::size_t indent, std::size_t width) {
    std::string safe(text);
    // a--b becomes a- -b. The wrapping below may break the line at the new blank, which still
    // keeps the hyphens apart.
    for (std::size_t at = safe.find("--"); at != std::string::npos; at = safe.find("--", at))
        safe.replace(at, 2, "- -");
    if (!safe.empty() && safe.back() == '-') safe += ' ';
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < safe.size()) {
        const std::size_t end = safe.find(' ', start);
        const std::size_t stop = end == std::string::npos ? safe.size() : end;
        if (stop > start) words.push_back(safe.substr(start, stop - start));
        start = stop + 1;
    }
    const std::string margin(indent, ' ');
    std::string out = margin + "<!--";
    std::size_t column = out.size();
    for (const std::string& word : words) {
        // With indent 2 and width 20 the column starts at 6. A word of 7 letters brings it to 14;
        // a second one would reach 22, so it starts a new line and ends at column 13.
        if (column + 1 + word.size() > width && column > margin.size() + 4) {
            out += "\n" + margin + "    ";
            column = margin.size() + 4;
        } else {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    // The closing mark is not counted in the width, so the last line can run 4 characters over.
    out += " -->\n";
    return out;
}

}  // namespace xml_text
