// SPDX-License-Identifier: Apache-2.0
#include "descriptions/AlphanumericCell.h"

#include <algorithm>

void AlphanumericCell::fitToField() {
    clipToText();
    const Widths widths = readFieldWidths();
    padToMinimum('L', widths.padding);
    if (width() <= widths.maximum) return;
    if (truncationForbidden()) failLength(widths.maximum);
    // A character cut in two would not be text any more; when the cut before it leaves
    // the value short of its padding width, the fill makes up the difference.
    cutToCharacters(widths.maximum);
    const std::int32_t padding = std::min(widths.padding, widths.maximum);
    if (width() < padding) padToMinimum('L', padding);
}

void AlphanumericCell::convertToXML() { trimBlanks(); }
