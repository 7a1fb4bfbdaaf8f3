// SPDX-License-Identifier: Apache-2.0
#pragma once
// Joins the cells of one record into a CSV line and writes it in one piece.
#include <string>
#include <string_view>

#include "descriptions/DescriptionTree.h"
#include "xml_to_legacy/RecordWriter.h"

class CSVRecordWriter : public RecordWriter {
public:
    // Reads the CSV settings; a failure is thrown for an unusable value (ComError when a
    // setting is missing).
    CSVRecordWriter(const DescriptionTree& description, ByteSink& output);

    // Writes the current cells as one CSV line. Values wrapped in text delimiters have
    // each text delimiter doubled, so that the line reads back as written, record
    // terminators inside them included. Values are wrapped unless their column says
    // DelimitText "false"; with "minimal" only a value that needs it is wrapped (see
    // needsTextDelimiters). A value that could not be read back as written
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
    // Whether the description asks for a byte-order mark (ByteOrderMark "true"), and
    // writing it: the UTF-8 mark EF BB BF.
    bool writesByteOrderMark() const noexcept { return byteOrderMark_; }
    void writeByteOrderMark();
    // True when a value reads back as written only inside text delimiters: it holds the
    // column delimiter, the text delimiter, a byte of the record terminator or a line end
    // (carriage return or line feed), or begins or ends with a blank (a space or a
    // control character), which readers may trim.
    [[nodiscard]] bool needsTextDelimiters(std::string_view value) const noexcept;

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
    bool byteOrderMark_ = false;
    // The bytes that make a value need text delimiters wherever they stand in it.
    std::string quotedBytes_;
    std::string line_;  // reused for every record
};
