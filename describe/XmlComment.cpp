// SPDX-License-Identifier: Apache-2.0
#include "describe/XmlComment.h"

#include <vector>

std::string xmlComment(std::string_view text, std::size_t indent, std::size_t width) {
    std::string safe(text);
    // The search resumes at the replaced spot, since the second hyphen may pair with the next one:
    // --- becomes - -- and then - - -.
    for (std::size_t at = safe.find("--"); at != std::string::npos; at = safe.find("--", at))
        safe.replace(at, 2, "- -");
    if (!safe.empty() && safe.back() == '-') safe += ' ';
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < safe.size()) {
        const std::size_t end = safe.find(' ', start);
        const std::size_t stop = end == std::string::npos ? safe.size() : end;
        // Empty pieces are dropped, so a run of blanks shrinks to one.
        if (stop > start) words.push_back(safe.substr(start, stop - start));
        start = stop + 1;
    }
    const std::string margin(indent, ' ');
    std::string out = margin + "<!--";
    std::size_t column = out.size();
    for (const std::string& word : words) {
        // The second condition keeps the first word on the opening line even when it is too long.
        // Words are never split, so a long one may pass the width.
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
    out += " -->\n";
    return out;
}
