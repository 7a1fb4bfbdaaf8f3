#pragma once
// Turns one CSV line into a Row element of the Row/Column document: splitLine
// fills the column table from the line, appendRow writes the Row with one column
// element per field that holds text and empties the table again.
//
// Quote rules: a double quote outside quotes opens a quoted section and the next
// lone one closes it; quotes are never stored. Inside a quoted section a doubled
// quote stands for one literal quote ("a""b" gives a"b), so quoted data survives a
// round trip through the CSV writer. A comma outside quotes ends the field. A field
// has text as soon as it holds one stored character; a field that is empty or made
// of quotes only ("") has none and gives no element. There is no column limit.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/OutputDocument.h"

class CSVRowBuilder {
public:
    CSVRowBuilder(OutputDocument& document, OutputDocument::NodeId root);

    // Fills the column table from one line given without its line end.
    void splitLine(std::string_view line);
    // Appends one Row with its column elements to the root; empties the table.
    // Failures of the document (text XML cannot carry, say) throw ComError.
    void appendRow();

    // Highest column number that received text in the current line, 0 when none did.
    std::size_t lastColumn() const noexcept { return lastColumn_; }
    // Text of column `number` (1-based) in the current line; nullopt when it has none.
    std::optional<std::string_view> columnText(std::size_t number) const;

    // "Column" followed by the number in at least two digits: Column01, Column99, Column100.
    static std::string_view columnName(std::size_t number, char (&buffer)[32]);

private:
    struct Entry {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool hasText = false;
    };
    Entry& entry(std::size_t number);

    OutputDocument& document_;
    OutputDocument::NodeId root_;
    std::string text_;            // the texts of the current line, back to back
    std::vector<Entry> columns_;  // index: column number - 1; grows to the widest line
    std::size_t lastColumn_ = 0;
};
