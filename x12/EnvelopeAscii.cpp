// SPDX-License-Identifier: Apache-2.0
#include "x12/EnvelopeAscii.h"

#include <string>

#include "failure/Failure.h"
#include "text/PrintableText.h"

// Holds envelope values to the bytes 0x00 to 0x7F: the first higher byte makes the check fail with
// a message that shows the value, while an empty value passes.
bool isEnvelopeAscii(std::string_view value) noexcept {
    for (const char c : value)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void checkEnvelopeAscii(std::string_view value, std::string_view name) {
    if (!isEnvelopeAscii(value))
        fail("Error - Value of " + std::string(name) +
             " is not ASCII, as every value of the envelope must be: " + printableText(value));
}
