// SPDX-License-Identifier: Apache-2.0
#pragma once
// Turns the bytes of a CSV file into Row elements of the Row/Column document: scan
// takes the bytes of one row into the column table, appendRow writes the Row with one
// column element per field that holds text and empties the table again.
//
// Quote rules: a double quote at the start of a field opens a quoted section, and the
// next lone one closes it; anywhere else a double quote is an ordinary character and is
// kept. Inside a quoted section commas and line ends are text, and a doubled quote
// stands for one literal quote ("a""b" gives a"b), so quoted data survives a round trip
// through the CSV writer; text after the closing quote up to the next comma is appended
// to the field as it stands. Outside quotes a comma ends the field, and a line feed, a
// carriage return and line feed, or a carriage return alone ends the row. A field has
// text as soon as it holds one stored character; a field that is empty or made of
// quotes only ("") has none and gives no element. There is no column limit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xml/OutputDocument.h"

class CSVRowBuilder {
public:
    CSVRowBuilder(OutputDocument& document, OutputDocument::NodeId root);

    enum class Scan { NeedMore, RowEnded };
    // Takes bytes from the front of `chunk` (the next bytes of the input) into the column
    // table until a row ends (RowEnded; the rest of the chunk is left for the next call)
    // or the chunk is used up (NeedMore).
    Scan scan(std::string_view& chunk);
    // At the end of the input: true when a row without a line end is in the table.
    // Fails with an "Error - " line when the input ended inside a quoted section.
    bool finishInput();
    // Appends one Row with its column elements to the root; empties the table.
    // Failures of the document (text XML cannot carry, say) throw ComError.
    void appendRow();

    // Offset in the input of the next byte scan takes (after a byte-order mark, say).
    void setInputOffset(std::uint64_t offset) noexcept { offset_ = offset; }
    // Offset of the first byte of the row in the table.
    std::uint64_t rowOffset() const noexcept { return rowOffset_; }

    // Highest column number that received text in the current row, 0 when none did.
    std::size_t lastColumn() const noexcept { return lastColumn_; }
    // Text of column `number` (1-based) in the current row; nullopt when it has none.
    std::optional<std::string_view> columnText(std::size_t number) const;

    // "Column" followed by the number in at least two digits: Column01, Column99, Column100.
    static std::string_view columnName(std::size_t number, char (&buffer)[32]);

private:
    struct Entry {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool hasText = false;
    };
    // Where the scanner is in the current field.
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterQuoted };

    Entry& entry(std::size_t number);
    void beginRow(std::uint64_t offset);
    void store(const char* from, const char* to);

    OutputDocument& document_;
    OutputDocument::NodeId root_;
    std::string text_;            // the texts of the current row, back to back
    std::vector<Entry> columns_;  // index: column number - 1; grows to the widest row
    std::size_t lastColumn_ = 0;
    std::size_t column_ = 1;
    State state_ = State::FieldStart;
    bool rowStarted_ = false;
    // The last row ended at a carriage return: a line feed right after it is part of
    // that line end.
    bool skipLineFeed_ = false;
    std::uint64_t offset_ = 0;
    std::uint64_t rowOffset_ = 0;
};
