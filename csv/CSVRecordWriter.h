#pragma once
// Joins the cells of one record into a CSV line and writes it in one call.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "target/RecordWriter.h"

class CSVRecordWriter : public RecordWriter {
public:
    // Reads the CSV settings; failure code 4 after the message for an unusable value
    // (ComError when a setting is missing).
    CSVRecordWriter(XmlDocument fileDescription, std::FILE* output);

    // Writes the current cells as one CSV line. Values wrapped in text delimiters
    // have each text delimiter doubled, so that the line reads back as written.
    // A value that could not be read back as written fails the record with an
    // "Error - " line naming its element: one holding the record terminator, one
    // written without text delimiters (DelimitText "false") that holds the column
    // delimiter or begins with the text delimiter, and a cell whose column does not
    // follow the column written before it.
    [[nodiscard]] std::int32_t writeRecord(XmlNode recordDescription) override;

private:
    [[nodiscard]] bool holdsTerminator(std::string_view value) const noexcept;
    // Whether the column of `description` is wrapped in text delimiters. DelimitText
    // is read once per column description (ComError when it is absent) instead of
    // once per value.
    [[nodiscard]] bool delimitsText(XmlNode description);

    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
    std::string line_;  // reused for every record
    std::vector<std::pair<XmlNode, bool>> delimitText_;
};
