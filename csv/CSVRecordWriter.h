// SPDX-License-Identifier: Apache-2.0
#pragma once
// Joins the cells of one record into a CSV line and writes it in one piece.
#include <string>
#include <string_view>

#include "description/DescriptionTree.h"
#include "target/RecordWriter.h"

class CSVRecordWriter : public RecordWriter {
public:
    // Reads the CSV settings; a failure is thrown for an unusable value (ComError when a
    // setting is missing).
    CSVRecordWriter(const DescriptionTree& description, ByteSink& output);

    // Writes the current cells as one CSV line. Values wrapped in text delimiters have
    // each text delimiter doubled, so that the line reads back as written, record
    // terminators inside them included. A value that could not be read back as written
    // fails the record with an "Error - " line naming its element: one written without
    // text delimiters (DelimitText "false") that holds the record terminator or the column
    // delimiter or begins with the text delimiter, and a cell whose column does not follow
    // the column written before it.
    void writeRecord(const DescriptionElement& recordDescription) override;
    // Writes the header line: the name of every described column (its ColumnName, else
    // its ElementName) in column order, by the same rules as values.
    void writeHeader(const DescriptionElement& rowDescription);
    // Whether the description asks for a header line.
    bool writesHeader() const noexcept { return headerRecords_ > 0; }

private:
    [[nodiscard]] bool holdsTerminator(std::string_view value) const noexcept;
    // Appends the delimiters up to `column` and the value, quoted unless its description
    // says DelimitText "false"; `lastColumn` is the column the line has reached.
    void appendValue(std::int32_t column, std::int32_t& lastColumn, std::string_view value,
                     const DescriptionElement& description, bool lastInRecord);
    // Ends the line with the record terminator and writes it.
    void endLine();

    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
    long headerRecords_ = 0;
    std::string line_;  // reused for every record
};
