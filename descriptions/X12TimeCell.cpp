// SPDX-License-Identifier: Apache-2.0
#include "descriptions/X12TimeCell.h"

#include <cstring>
#include <string>

#include "failure/Failure.h"

void X12TimeCell::failTimeFormat() const {
    std::string line = "Error - Time field in incorrect format: ";
    line.push_back(' ');
    line.append(text());
    fail(std::move(line));
}

void X12TimeCell::convertFromXML() {
    clipToText();
    if (length() < 8) failTimeFormat();
    char* t = bytes();
    const char hms[6] = {t[0], t[1], t[3], t[4], t[6], t[7]};
    // X12 writes decimal seconds as plain digits: the point of the fraction goes. Any
    // other rest (a time zone, say) is kept unchanged.
    const std::int32_t restStart = (length() > 8 && t[8] == '.') ? 9 : 8;
    const std::int32_t rest = length() - restStart;
    std::memcpy(t, hms, sizeof hms);
    std::memmove(t + 6, t + restStart, static_cast<std::size_t>(rest));
    cutTo(6 + rest);
}

void X12TimeCell::fitToField() {
    clipToText();
    cutTo(readLength(Attribute::MaxLength, false));
}

void X12TimeCell::convertToXML() {
    trimBlanks();
    if (length() < 4) failTimeFormat();
    const std::int32_t n = length();
    const std::int32_t fraction = n > 6 ? n - 6 : 0;
    const std::int32_t resultLength = 8 + (fraction > 0 ? 1 + fraction : 0);
    if (resultLength > kCapacity) failTimeFormat();
    char* t = bytes();
    // Five characters leave one second digit; the zero byte after it ends the text.
    const char seconds0 = n > 4 ? t[4] : '0';
    const char seconds1 = n > 4 ? t[5] : '0';
    const char hms[8] = {t[0], t[1], ':', t[2], t[3], ':', seconds0, seconds1};
    if (fraction > 0) {
        std::memmove(t + 9, t + 6, static_cast<std::size_t>(fraction));
        t[8] = '.';
    }
    std::memcpy(t, hms, sizeof hms);
    setLength(resultLength);
    clipToText();
}
