#include "csv/CSVRecordReader.h"

#include <cstring>
#include <string>

#include "common/Console.h"
#include "common/FailureCode.h"
#include "common/Numbers.h"
#include "csv/CSVSettings.h"

CSVRecordReader::CSVRecordReader(XmlDocument fileDescription, std::size_t bufferSize)
    : RecordReader(std::move(fileDescription), bufferSize) {
    CSVSettings settings;
    if (CSVSettings::read(fileDescription_, settings) != 0) raiseFailure(4);
    setRecordTerminator(settings.recordTerminator);
    columnDelimiter_ = settings.columnDelimiter;
    textDelimiter_ = settings.textDelimiter;
}

void CSVRecordReader::useRowDescription(XmlNode rowDescription) {
    if (rowDescription == rowDescription_ && !rowDescription_.isNull()) return;
    rowDescription.required("RowDescription");
    rowDescription_ = rowDescription;
    columnDescriptions_ = rowDescription.elementsByTagName("ColumnDescription");
    fieldNumbers_.clear();
    for (XmlNode description : columnDescriptions_)
        fieldNumbers_.push_back(static_cast<std::int32_t>(decimalValue(description.attributeText("FieldNumber"))));
}

std::int32_t CSVRecordReader::parseRecord(XmlNode rowDescription) {
    useRowDescription(rowDescription);
    columnNumber_ = 1;
    descriptionIndex_ = -1;
    state_ = State::ColumnStart;
    columnHasCell_ = false;

    const char* data = record_.data();
    for (std::int32_t i = 0; i < recordLength_ && state_ != State::ParseError; ++i) {
        const char byte = data[i];
        const bool isColumnDelimiter = byte == columnDelimiter_;
        const bool isTextDelimiter = byte == textDelimiter_;
        std::int32_t status = 0;
        switch (state_) {
            case State::ColumnStart:
                // The column delimiter is tested first.
                if (isColumnDelimiter) {
                    ++columnNumber_;
                    columnHasCell_ = false;
                } else if (isTextDelimiter) {
                    state_ = State::QuotedStart;
                } else {
                    status = addColumnByte(byte);
                    state_ = State::UnquotedText;
                }
                break;
            case State::QuotedStart:
                if (isTextDelimiter && !isColumnDelimiter) {
                    state_ = State::AfterQuote;
                } else {
                    status = addColumnByte(byte);
                    state_ = State::QuotedText;
                }
                break;
            case State::AfterQuote:
                if (isColumnDelimiter) {
                    ++columnNumber_;
                    columnHasCell_ = false;
                    state_ = State::ColumnStart;
                } else if (isTextDelimiter) {
                    // A doubled text delimiter inside quoted text is one literal text delimiter.
                    status = addColumnByte(byte);
                    state_ = State::QuotedText;
                } else {
                    state_ = State::ParseError;
                }
                break;
            case State::UnquotedText:
                if (isColumnDelimiter) {
                    ++columnNumber_;
                    columnHasCell_ = false;
                    state_ = State::ColumnStart;
                } else {
                    status = addColumnByte(byte);
                }
                break;
            case State::QuotedText:
                if (isTextDelimiter && !isColumnDelimiter) {
                    state_ = State::AfterQuote;
                } else {
                    status = addColumnByte(byte);
                }
                break;
            case State::ParseError: break;
        }
        if (status != 0) return status;
    }
    if (state_ == State::ParseError) {
        std::string line = "Error in parsing CSV input record : \n";
        line.append(data, static_cast<std::size_t>(recordLength_));
        writeErrLine(line);
        return 1;
    }
    return 0;
}

std::int32_t CSVRecordReader::addColumnByte(char byte) {
    if (columnHasCell_) return cells_[static_cast<std::size_t>(lastCell_)]->putByte(byte);

    // First byte of the column: find its description, moving forward only.
    const auto count = static_cast<std::int32_t>(columnDescriptions_.size());
    ++descriptionIndex_;
    while (descriptionIndex_ < count && fieldNumbers_[static_cast<std::size_t>(descriptionIndex_)] < columnNumber_)
        ++descriptionIndex_;
    if (descriptionIndex_ >= count || fieldNumbers_[static_cast<std::size_t>(descriptionIndex_)] > columnNumber_) {
        writeErrLine(std::to_string(columnNumber_) + " Field not in Record Grammar for RowDescription");
        return 1;
    }
    DataCell* cell = nullptr;
    if (std::int32_t status = createDataCell(columnNumber_, columnDescriptions_[static_cast<std::size_t>(descriptionIndex_)], cell);
        status != 0)
        return status;
    columnHasCell_ = true;
    return cell->putByte(byte);
}

std::int32_t CSVRecordReader::getFieldByNumber(std::int32_t number, char* field, std::int32_t& length) const {
    std::memset(field, 0, kFieldSize);
    length = 0;
    for (std::int32_t i = 0; i <= lastCell_; ++i) {
        const DataCell* cell = cells_[static_cast<std::size_t>(i)].get();
        if (cell->getFieldNumber() != number) continue;
        if (cell->length() >= kFieldSize) {
            writeErrLine("Error - Value of column " + std::to_string(number) + " longer than " +
                         std::to_string(kFieldSize - 1) + " characters");
            return 1;
        }
        length = cell->length();
        std::memcpy(field, cell->content(), static_cast<std::size_t>(length));
        return 0;
    }
    writeErrLine("Error - Requested field number not present in record: " + std::to_string(number));
    return 1;
}
