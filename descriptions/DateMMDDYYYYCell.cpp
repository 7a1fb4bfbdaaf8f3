// SPDX-License-Identifier: Apache-2.0
#include "descriptions/DateMMDDYYYYCell.h"

// Rearranges a date by character position between YYYY-MM-DD and MM/DD/YYYY, so 2024-03-05 becomes
// 03/05/2024 and back. Neither direction checks that the characters are digits. Each result is
// built in a local array first, because putField replaces the very content it is read from.
void DateMMDDYYYYCell::convertFromXML() {
    clipToText();
    if (length() != 10) failDateFormat();
    const char* d = content();
    const char result[10] = {d[5], d[6], '/', d[8], d[9], '/', d[0], d[1], d[2], d[3]};
    putField(result, 10);
}

void DateMMDDYYYYCell::fitToField() { padDateToWidth(); }

void DateMMDDYYYYCell::convertToXML() {
    trimBlanks();
    if (length() > 10) failDateFormat();
    // Month, day and year, each at most 10 characters since the whole is.
    char parts[3][10];
    std::int32_t sizes[3] = {0, 0, 0};
    std::int32_t part = 0;
    for (std::int32_t i = 0; i < length(); ++i) {
        const char c = content()[i];
        // Only a third slash at the very end is tolerated.
        if (part == 3) failDateFormat();
        if (c == '/') {
            ++part;
            continue;
        }
        parts[part][sizes[part]++] = c;
    }
    for (std::int32_t p = 0; p < 2; ++p) {
        // A single-digit month or day gets a leading zero: 3/5/2024 gives sizes 1, 1 and 4 and
        // ends as 2024-03-05. An empty part keeps size 0 and is refused below.
        if (sizes[p] == 1) {
            parts[p][1] = parts[p][0];
            parts[p][0] = '0';
            sizes[p] = 2;
        }
    }
    if (sizes[0] != 2 || sizes[1] != 2 || sizes[2] != 4) failDateFormat();
    const char result[10] = {parts[2][0], parts[2][1], parts[2][2], parts[2][3], '-',
                             parts[0][0], parts[0][1], '-',         parts[1][0], parts[1][1]};
    putField(result, 10);
}
