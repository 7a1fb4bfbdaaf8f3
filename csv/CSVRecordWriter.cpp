#include "csv/CSVRecordWriter.h"

#include <cstring>

#include "common/Console.h"
#include "common/PrintableText.h"
#include "common/FailureCode.h"
#include "csv/CSVSettings.h"

namespace {

std::string elementNameOf(const DataCell& cell) { return std::string(cell.fieldDescription().attributeText("ElementName")); }


std::int32_t reportValue(const DataCell& cell, std::string_view problem, std::string_view value) {
    writeErrLine("Error - Value of " + elementNameOf(cell) + " cannot be written to the CSV file (" + std::string(problem) +
                 "): " + printableText(value, 200));
    return 1;
}

}  // namespace

CSVRecordWriter::CSVRecordWriter(XmlDocument fileDescription, std::FILE* output)
    : RecordWriter(std::move(fileDescription), output) {
    CSVSettings settings;
    if (CSVSettings::read(fileDescription_, settings) != 0) raiseFailure(4);
    setRecordTerminator(settings.recordTerminator);
    columnDelimiter_ = settings.columnDelimiter;
    textDelimiter_ = settings.textDelimiter;
    line_.reserve(RecordHandler::kRecordSize);
}

bool CSVRecordWriter::holdsTerminator(std::string_view value) const noexcept {
    if (recordTerminator_[1] == 0) return value.find(recordTerminator_[0]) != std::string_view::npos;
    return value.find(std::string_view(recordTerminator_, 2)) != std::string_view::npos;
}

bool CSVRecordWriter::delimitsText(XmlNode description) {
    for (const auto& [node, delimit] : delimitText_)
        if (node == description) return delimit;
    bool delimit = description.attributeText("DelimitText") != "false";
    delimitText_.emplace_back(description, delimit);
    return delimit;
}

std::int32_t CSVRecordWriter::writeRecord(XmlNode) {
    line_.clear();
    std::int32_t lastColumn = 1;
    std::int32_t lastWritten = 0;  // no column written yet
    for (std::int32_t i = 0; i <= lastCell_; ++i) {
        DataCell& cell = *cells_[static_cast<std::size_t>(i)];
        const std::int32_t column = cell.getFieldNumber();
        if (column <= lastWritten) {
            writeErrLine("Error - Column " + std::to_string(column) + " of " + elementNameOf(cell) +
                         " does not follow column " + std::to_string(lastWritten) +
                         " written before it (a repeated field element, or column descriptions not in "
                         "ascending FieldNumber order)");
            return 1;
        }
        if (column > lastColumn) {
            line_.append(static_cast<std::size_t>(column - lastColumn), columnDelimiter_);
            lastColumn = column;
        }
        if (std::int32_t status = cell.convertFromXML(); status != 0) return status;
        const std::string_view value(cell.content(), static_cast<std::size_t>(cell.length()));
        if (holdsTerminator(value)) return reportValue(cell, "it holds the record terminator", value);
        if (delimitsText(cell.fieldDescription())) {
            line_.push_back(textDelimiter_);
            for (char c : value) {
                if (c == textDelimiter_) line_.push_back(c);
                line_.push_back(c);
            }
            line_.push_back(textDelimiter_);
        } else {
            if (value.find(columnDelimiter_) != std::string_view::npos)
                return reportValue(cell, "DelimitText is false and it holds the column delimiter", value);
            if (!value.empty() && value.front() == textDelimiter_)
                return reportValue(cell, "DelimitText is false and it begins with the text delimiter", value);
            // Read back, a last value ending in the first byte of a two-byte terminator
            // would lose that byte along with the terminator.
            if (i == lastCell_ && recordTerminator_[1] != 0 && !value.empty() && value.back() == recordTerminator_[0])
                return reportValue(cell, "DelimitText is false and it ends the record with the first byte of the "
                                         "record terminator",
                                   value);
            line_.append(value);
        }
        lastWritten = column;
    }
    clearCells();
    line_.push_back(recordTerminator_[0]);
    if (recordTerminator_[1] != 0) line_.push_back(recordTerminator_[1]);
    if (std::fwrite(line_.data(), 1, line_.size(), output_) != line_.size()) return 1;
    return 0;
}
