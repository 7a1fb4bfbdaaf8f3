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
    // each text delimiter doubled, so that the line reads back as written. A value that
    // could not be read back as written fails the record with an "Error - " line naming
    // its element: one holding the record terminator, one written without text
    // delimiters (DelimitText "false") that holds the column delimiter or begins with the
    // text delimiter, and a cell whose column does not follow the column written before
    // it.
    void writeRecord(const DescriptionElement& recordDescription) override;

private:
    [[nodiscard]] bool holdsTerminator(std::string_view value) const noexcept;

    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
    std::string line_;  // reused for every record
};
