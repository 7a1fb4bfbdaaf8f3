// SPDX-License-Identifier: Apache-2.0
#include "descriptions/X12DateCell.h"

// Wraps the base class's date conversion, dropping the century after it or adding one before it
// for six-character dates.
void X12DateCell::convertFromXML() {
    DateYYYYMMDDCell::convertFromXML();
    if (readNumber(Attribute::MaxLength) == 6) putField(content() + 2, 6);
}

void X12DateCell::convertToXML() {
    trimBlanks();
    if (length() == 6) {
        // Front inserts run backwards: 240131, 0240131, 20240131.
        insertAt(0, '0', 1);
        insertAt(0, '2', 1);
    }
    DateYYYYMMDDCell::convertToXML();
}
