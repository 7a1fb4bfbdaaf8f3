// SPDX-License-Identifier: Apache-2.0
#include "legacy_to_xml/PartnerValue.h"

#include "failure/Failure.h"
#include "text/PrintableText.h"

// Values are checked byte by byte as unsigned char, so 0xC3 from a UTF-8 letter is not mistaken
// for a control byte below 0x20; a refused value can be turned into a message or a failure.
bool isSafePartnerValue(std::string_view value) noexcept {
    if (value == "." || value == "..") return false;
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::string unsafePartnerValueMessage(std::string_view value) {
    return "Error - Partner value cannot name a directory: " + printableText(value, value.size());
}

void failUnsafePartnerValue(std::string_view value) { fail(unsafePartnerValueMessage(value)); }
