/*
 * Clips, pads and, unless truncation is forbidden, cuts content to its field widths; towards XML
 * it only trims blanks.
 */
#include "description/AlphanumericCell.h"

void AlphanumericCell::fitToField() {
    clipToText();
    const Widths widths = readFieldWidths();
    padToMinimum('L', widths.padding);
    if (length() <= widths.maximum) return;
    if (truncationForbidden()) failLength(widths.maximum);
    cutTo(widths.maximum);
}

void AlphanumericCell::convertToXML() { trimBlanks(); }
