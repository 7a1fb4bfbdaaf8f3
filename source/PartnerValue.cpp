/*
 * Decides whether a partner value can serve as a single directory name, and words the refusal with
 * control characters made visible.
 */
#include "source/PartnerValue.h"

#include <cstdio>

#include "common/Console.h"

bool isSafePartnerValue(std::string_view value) noexcept {
    if (value == "." || value == "..") return false;
    for (char ch : value) {
        // Without the cast, a signed char would make UTF-8 bytes negative, hence below 0x20, and
        // refuse them.
        auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::string unsafePartnerValueMessage(std::string_view value) {
    std::string shown;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            // A tab is shown as \x09.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown.push_back(ch);
        }
    }
    return "Error - Partner value cannot name a directory: " + shown;
}

std::int32_t reportUnsafePartnerValue(std::string_view value) {
    writeErrLine(unsafePartnerValueMessage(value));
    return 1;
}
