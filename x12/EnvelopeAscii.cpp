// SPDX-License-Identifier: Apache-2.0
#include "x12/EnvelopeAscii.h"

#include <string>

#include "failure/Failure.h"
#include "text/PrintableText.h"

void checkEnvelopeAscii(std::string_view value, std::string_view name) {
    for (const char c : value)
        if (static_cast<unsigned char>(c) >= 0x80)
            fail("Error - Value of " + std::string(name) +
                 " is not ASCII, as every value of the envelope must be: " + printableText(value));
}
