/*
 * Drops the two separators of an XML date to leave eight characters, and puts hyphens in on the
 * way back; any other length is refused.
 */
#include "description/DateYYYYMMDDCell.h"

std::int32_t DateYYYYMMDDCell::convertFromXML() {
    clipToText();
    if (length_ != 10) {
        reportDateFormat();
        return 1;
    }
    // YYYY?MM?DD: the separators are dropped whatever they are.
    const char* d = content_;
    const char result[8] = {d[0], d[1], d[2], d[3], d[5], d[6], d[8], d[9]};
    return putField(result, 8);
}

std::int32_t DateYYYYMMDDCell::fitToField() { return padDateToWidth(); }

std::int32_t DateYYYYMMDDCell::convertToXML() {
    trimBlanks();
    if (length_ != 8) {
        reportDateFormat();
        return 1;
    }
    // 20240315 becomes 2024-03-15, built aside because d points into content_.
    const char* d = content_;
    const char result[10] = {d[0], d[1], d[2], d[3], '-', d[4], d[5], '-', d[6], d[7]};
    return putField(result, 10);
}
