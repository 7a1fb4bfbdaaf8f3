/*
 * Rearranges the characters of a date between the XML order YYYY-MM-DD and month/day/year with
 * slashes; a wrong length or shape ends in reportDateFormat and 1.
 */
#include "description/DateMMDDYYYYCell.h"



std::int32_t DateMMDDYYYYCell::convertFromXML() {
    clipToText();
    if (length_ != 10) {
        reportDateFormat();
        return 1;
    }
    // d points into content_, which putField replaces, so the new order is built in a separate
    // array: 2024-03-15 becomes 03/15/2024.
    const char* d = content_;
    const char result[10] = {d[5], d[6], '/', d[8], d[9], '/', d[0], d[1], d[2], d[3]};
    return putField(result, 10);
}

std::int32_t DateMMDDYYYYCell::fitToField() { return padDateToWidth(); }

std::int32_t DateMMDDYYYYCell::convertToXML() {
    trimBlanks();
    if (length_ > 10) {
        reportDateFormat();
        return 1;
    }
    // Month, day and year, each at most 10 characters since the whole is.
    char parts[3][10];
    std::int32_t sizes[3] = {0, 0, 0};
    // Counts the slashes passed so far: 0 collects the month, 1 the day, 2 the year.
    std::int32_t part = 0;
    for (std::int32_t i = 0; i < length_; ++i) {
        const char c = content_[i];
        if (part == 3) {
            // Only a third slash at the very end is tolerated.
            reportDateFormat();
            return 1;
        }
        if (c == '/') {
            ++part;
            continue;
        }
        parts[part][sizes[part]++] = c;
    }
    // A one-character month or day gets a leading zero, so 3/5/2024 ends as 2024-03-05; the year
    // is never filled up.
    for (std::int32_t p = 0; p < 2; ++p) {
        if (sizes[p] == 1) {
            parts[p][1] = parts[p][0];
            parts[p][0] = '0';
            sizes[p] = 2;
        }
    }
    if (sizes[0] != 2 || sizes[1] != 2 || sizes[2] != 4) {
        reportDateFormat();
        return 1;
    }
    const char result[10] = {parts[2][0], parts[2][1], parts[2][2], parts[2][3], '-',
                             parts[0][0], parts[0][1], '-', parts[1][0], parts[1][1]};
    return putField(result, 10);
}
