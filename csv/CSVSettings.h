// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings of the CSV syntax, shared by the reading and the writing side:
// RecordTerminator, ColumnDelimiter and TextDelimiter, each the `value` of the first
// element of that name in the File Description Document, the optional HeaderRecords
// (the records of header lines at the start of the file) and the optional ByteOrderMark
// (the writer starts the file with a UTF-8 byte-order mark).
#include <string>
#include <string_view>

#include "descriptions/DescriptionTree.h"

struct CSVSettings {
    std::string recordTerminator;  // the description text, for setRecordTerminator
    char columnDelimiter = ',';
    char textDelimiter = '"';
    // Records at the start of the file that are header lines: the reader skips them, the
    // writer writes one header line when there is at least one. 0 without the element.
    long headerRecords = 0;
    // ByteOrderMark value="true"; false without the element.
    bool byteOrderMark = false;

    // Reads the settings. A missing element or `value` raises ComError; a value that is
    // empty, or longer than one character without being a hexadecimal number, fails
    // with an "Error - " line naming the setting and the value, as does a HeaderRecords
    // value that is not a number of at most nine digits, or a ByteOrderMark value that is
    // neither "true" nor "false".
    static CSVSettings read(const DescriptionTree& description);

    // True for one character of the code page, or a hexadecimal number ("0D", "0x1e")
    // and nothing else.
    [[nodiscard]] static bool isUsableCharacterText(std::string_view text);
};
