/*
 * Drops the first two characters of a date when MaxLength is 6, and puts 20 before a six-character
 * one coming back.
 */
#include "description/X12DateCell.h"

std::int32_t X12DateCell::convertFromXML() {
    if (DateYYYYMMDDCell::convertFromXML() != 0) return 1;
    long maximum = 0;
    if (readNumber("MaxLength", maximum) != 0) return 1;
    if (maximum == 6) return putField(content_ + 2, 6);
    return 0;
}

std::int32_t X12DateCell::convertToXML() {
    trimBlanks();
    if (length_ == 6) {
        // Inserted in reverse: 240131, 0240131, 20240131.
        insertAt(0, '0', 1);
        insertAt(0, '2', 1);
    }
    return DateYYYYMMDDCell::convertToXML();
}
