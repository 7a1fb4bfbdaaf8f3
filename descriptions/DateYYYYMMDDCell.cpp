// SPDX-License-Identifier: Apache-2.0
#include "descriptions/DateYYYYMMDDCell.h"

// Moves a date between YYYY-MM-DD and YYYYMMDD by position, so 2024-03-05 and 20240305 turn into
// each other. Each result is built in a local array because putField overwrites the content it is
// read from.
void DateYYYYMMDDCell::convertFromXML() {
    clipToText();
    if (length() != 10) failDateFormat();
    // YYYY?MM?DD: the separators are dropped whatever they are.
    const char* d = content();
    const char result[8] = {d[0], d[1], d[2], d[3], d[5], d[6], d[8], d[9]};
    putField(result, 8);
}

void DateYYYYMMDDCell::fitToField() { padDateToWidth(); }

void DateYYYYMMDDCell::convertToXML() {
    trimBlanks();
    if (length() != 8) failDateFormat();
    const char* d = content();
    const char result[10] = {d[0], d[1], d[2], d[3], '-', d[4], d[5], '-', d[6], d[7]};
    putField(result, 10);
}
