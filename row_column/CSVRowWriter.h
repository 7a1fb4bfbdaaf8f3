// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes one Row element of a Row/Column document as one CSV line.
//
// The children of the Row are its columns, named "Column" followed by the column
// number ("Column12" gives 12, "Column100" 100); a child of another name fails the row,
// since its value would have no place. Its value is its text and CDATA sections joined
// ("ab<!--c-->cd" is "abcd").
// The line has one field per position up to the highest column number: present columns
// in double quotes, with a double quote inside a value doubled ("a""b"), absent ones
// empty. Columns may come in any order; of two with the same number the later one
// counts. Column 0 (Column00) is read (its content must still be there) but has no
// position in the line, so it is not written.
//
// Whitespace-only text between the children (indentation) and comments or processing
// instructions are skipped. Other text directly inside a Row, a column element without
// text (nothing, or only comments) and one holding an element other than a Row (a Row
// there is a line of its own) stop the run with a ComError.
#include <cstddef>
#include <string>
#include <vector>

#include "io/ByteSink.h"
#include "text/Limits.h"
#include "xml/XmlNode.h"

class CSVRowWriter {
public:
    explicit CSVRowWriter(ByteSink& file);

    // Collects the columns of `row` and appends its line and a CR LF line end to the
    // output. Nothing of the line is written when reading a column fails.
    void writeRow(const XmlNode& row);

    // The column number an element name gives.
    static long columnNumber(std::string_view elementName);

    // True for "Column" followed by digits only: the names that give a column number.
    static bool isColumnName(std::string_view elementName);

    // Column numbers above this are rejected: the line would have that many fields, so a
    // few bytes of input could write megabytes of commas.
    static constexpr long kMaxColumnNumber = limits::kSpreadsheetColumns;

private:
    struct Column {
        long number;
        std::size_t offset;  // value in values_, in the process code page
        std::size_t length;
    };
    void collect(const XmlNode& row);
    void emit();

    ByteSink& file_;
    std::vector<Column> columns_;  // reused from row to row
    std::string values_;
    std::string line_;  // the line being written, reused
    long highest_ = 0;
};
