#pragma once
// The three settings of the CSV syntax, shared by the reading and the writing side:
// RecordTerminator, ColumnDelimiter and TextDelimiter, each the `value` of the first
// element of that name in the File Description Document.
#include <string>
#include <string_view>

#include "description/DescriptionTree.h"

struct CSVSettings {
    std::string recordTerminator;  // the description text, for setRecordTerminator
    char columnDelimiter = ',';
    char textDelimiter = '"';

    // Reads the settings. A missing element or `value` raises ComError; a value that is
    // empty, or longer than one character without being a hexadecimal number, fails
    // with an "Error - " line naming the setting and the value.
    static CSVSettings read(const DescriptionTree& description);

    // True for one character of the code page, or a hexadecimal number ("0D", "0x1e")
    // and nothing else.
    [[nodiscard]] static bool isUsableCharacterText(std::string_view text);
};
