#include "description/X12TimeCell.h"

#include <cstring>
#include <string>

#include "common/Console.h"

void X12TimeCell::reportTimeFormat() const {
    std::string line = "Error - Time field in incorrect format: ";
    line.push_back(' ');
    line.append(text());
    writeErrLine(line);
}

std::int32_t X12TimeCell::convertFromXML() {
    clipToText();
    if (length_ < 8) {
        reportTimeFormat();
        return 1;
    }
    const char* t = content_;
    const char hms[6] = {t[0], t[1], t[3], t[4], t[6], t[7]};
    // X12 writes decimal seconds as plain digits: the point of the fraction goes.
    // Any other rest (a time zone, say) is kept unchanged.
    const std::int32_t restStart = (length_ > 8 && t[8] == '.') ? 9 : 8;
    const std::int32_t rest = length_ - restStart;
    std::memcpy(content_, hms, sizeof hms);
    std::memmove(content_ + 6, content_ + restStart, static_cast<std::size_t>(rest));
    cutTo(6 + rest);
    return 0;
}

std::int32_t X12TimeCell::fitToField() {
    clipToText();
    std::int32_t maximum = 0;
    if (readLength("MaxLength", false, maximum) != 0) return 1;
    cutTo(maximum);
    return 0;
}

std::int32_t X12TimeCell::convertToXML() {
    trimBlanks();
    if (length_ < 4) {
        reportTimeFormat();
        return 1;
    }
    const std::int32_t n = length_;
    const std::int32_t fraction = n > 6 ? n - 6 : 0;
    const std::int32_t resultLength = 8 + (fraction > 0 ? 1 + fraction : 0);
    if (resultLength > kCapacity) {
        reportTimeFormat();
        return 1;
    }
    const char* t = content_;
    // Five characters leave one second digit; the zero byte after it ends the text.
    const char seconds0 = n > 4 ? t[4] : '0';
    const char seconds1 = n > 4 ? t[5] : '0';
    const char hms[8] = {t[0], t[1], ':', t[2], t[3], ':', seconds0, seconds1};
    if (fraction > 0) {
        std::memmove(content_ + 9, content_ + 6, static_cast<std::size_t>(fraction));
        content_[8] = '.';
    }
    std::memcpy(content_, hms, sizeof hms);
    length_ = resultLength;
    clipToText();
    return 0;
}
