#include "csv/CSVRecordWriter.h"

#include "common/Failure.h"
#include "common/PrintableText.h"
#include "csv/CSVSettings.h"

namespace {

std::string elementNameOf(const DataCell& cell) {
    return std::string(cell.fieldDescription().text(Attribute::ElementName));
}

[[noreturn]] void failValue(const DataCell& cell, std::string_view problem, std::string_view value) {
    fail("Error - Value of " + elementNameOf(cell) + " cannot be written to the CSV file (" + std::string(problem) +
         "): " + printableText(value, 200));
}

}  // namespace

CSVRecordWriter::CSVRecordWriter(const DescriptionTree& description, ByteSink& output) : RecordWriter(output) {
    const CSVSettings settings = CSVSettings::read(description);
    setRecordTerminator(settings.recordTerminator);
    columnDelimiter_ = settings.columnDelimiter;
    textDelimiter_ = settings.textDelimiter;
    line_.reserve(RecordHandler::kRecordSize);
}

bool CSVRecordWriter::holdsTerminator(std::string_view value) const noexcept {
    const char* terminator = recordTerminator();
    if (terminator[1] == 0) return value.find(terminator[0]) != std::string_view::npos;
    return value.find(std::string_view(terminator, 2)) != std::string_view::npos;
}

void CSVRecordWriter::writeRecord(const DescriptionElement&) {
    line_.clear();
    const char* terminator = recordTerminator();
    std::int32_t lastColumn = 1;
    std::int32_t lastWritten = 0;  // no column written yet
    for (std::int32_t i = 0; i <= lastCell(); ++i) {
        DataCell& cell = *this->cell(i);
        const std::int32_t column = cell.getFieldNumber();
        if (column <= lastWritten)
            fail("Error - Column " + std::to_string(column) + " of " + elementNameOf(cell) +
                 " does not follow column " + std::to_string(lastWritten) +
                 " written before it (a repeated field element, or column descriptions not in ascending FieldNumber "
                 "order)");
        if (column > lastColumn) {
            line_.append(static_cast<std::size_t>(column - lastColumn), columnDelimiter_);
            lastColumn = column;
        }
        cell.convertFromXML();
        const std::string_view value(cell.content(), static_cast<std::size_t>(cell.length()));
        if (holdsTerminator(value)) failValue(cell, "it holds the record terminator", value);
        if (!cell.fieldDescription().isFalse(Attribute::DelimitText)) {
            line_.push_back(textDelimiter_);
            for (char c : value) {
                if (c == textDelimiter_) line_.push_back(c);
                line_.push_back(c);
            }
            line_.push_back(textDelimiter_);
        } else {
            if (value.find(columnDelimiter_) != std::string_view::npos)
                failValue(cell, "DelimitText is false and it holds the column delimiter", value);
            if (!value.empty() && value.front() == textDelimiter_)
                failValue(cell, "DelimitText is false and it begins with the text delimiter", value);
            // Read back, a last value ending in the first byte of a two-byte terminator
            // would lose that byte along with the terminator.
            if (i == lastCell() && terminator[1] != 0 && !value.empty() && value.back() == terminator[0])
                failValue(cell,
                          "DelimitText is false and it ends the record with the first byte of the record terminator",
                          value);
            line_.append(value);
        }
        lastWritten = column;
    }
    clearCells();
    line_.push_back(terminator[0]);
    if (terminator[1] != 0) line_.push_back(terminator[1]);
    writeOut(line_);
}
