#include "csv/CSVRecordReader.h"

#include <string>

#include "common/Failure.h"
#include "csv/CSVSettings.h"

namespace {
std::int32_t fieldNumberOf(const DescriptionElement& column) {
    return static_cast<std::int32_t>(column.numberOf(Attribute::FieldNumber));
}
}  // namespace

CSVRecordReader::CSVRecordReader(const DescriptionTree& description) {
    const CSVSettings settings = CSVSettings::read(description);
    setRecordTerminator(settings.recordTerminator);
    columnDelimiter_ = settings.columnDelimiter;
    textDelimiter_ = settings.textDelimiter;
}

std::string_view CSVRecordReader::getRecordTag() { throw Failure(); }

void CSVRecordReader::parseRecord(const DescriptionElement& rowDescription) {
    columns_ = rowDescription.descendants(FieldList::Columns);
    // Every column description needs its number, whether or not this record uses it.
    for (const DescriptionElement* column : columns_) static_cast<void>(column->number(Attribute::FieldNumber));
    columnNumber_ = 1;
    descriptionIndex_ = -1;
    state_ = State::ColumnStart;
    columnCell_ = nullptr;

    const char* data = recordData();
    const std::int32_t length = recordLength();
    for (std::int32_t i = 0; i < length && state_ != State::ParseError; ++i) {
        const char byte = data[i];
        const bool isColumnDelimiter = byte == columnDelimiter_;
        const bool isTextDelimiter = byte == textDelimiter_;
        switch (state_) {
            case State::ColumnStart:
                // The column delimiter is tested first.
                if (isColumnDelimiter) {
                    ++columnNumber_;
                    columnCell_ = nullptr;
                } else if (isTextDelimiter) {
                    state_ = State::QuotedStart;
                } else {
                    addColumnByte(byte);
                    state_ = State::UnquotedText;
                }
                break;
            case State::QuotedStart:
                if (isTextDelimiter && !isColumnDelimiter) {
                    state_ = State::AfterQuote;
                } else {
                    addColumnByte(byte);
                    state_ = State::QuotedText;
                }
                break;
            case State::AfterQuote:
                if (isColumnDelimiter) {
                    ++columnNumber_;
                    columnCell_ = nullptr;
                    state_ = State::ColumnStart;
                } else if (isTextDelimiter) {
                    // A doubled text delimiter inside quoted text is one literal text delimiter.
                    addColumnByte(byte);
                    state_ = State::QuotedText;
                } else {
                    state_ = State::ParseError;
                }
                break;
            case State::UnquotedText:
                if (isColumnDelimiter) {
                    ++columnNumber_;
                    columnCell_ = nullptr;
                    state_ = State::ColumnStart;
                } else {
                    addColumnByte(byte);
                }
                break;
            case State::QuotedText:
                if (isTextDelimiter && !isColumnDelimiter)
                    state_ = State::AfterQuote;
                else
                    addColumnByte(byte);
                break;
            case State::ParseError: break;
        }
    }
    if (state_ == State::ParseError) {
        Failure failure("Error in parsing CSV input record : ");
        failure.err(std::string(data, static_cast<std::size_t>(length)));
        throw failure;
    }
}

void CSVRecordReader::addColumnByte(char byte) {
    if (columnCell_ != nullptr) {
        columnCell_->putByte(byte);
        return;
    }
    // First byte of the column: find its description, moving forward only.
    const auto count = static_cast<std::int32_t>(columns_.size());
    ++descriptionIndex_;
    while (descriptionIndex_ < count &&
           fieldNumberOf(*columns_[static_cast<std::size_t>(descriptionIndex_)]) < columnNumber_)
        ++descriptionIndex_;
    if (descriptionIndex_ >= count ||
        fieldNumberOf(*columns_[static_cast<std::size_t>(descriptionIndex_)]) > columnNumber_)
        fail(std::to_string(columnNumber_) + " Field not in Record Grammar for RowDescription");
    columnCell_ = &createDataCell(columnNumber_, *columns_[static_cast<std::size_t>(descriptionIndex_)]);
    columnCell_->putByte(byte);
}

std::string_view CSVRecordReader::getFieldByNumber(std::int32_t number) const {
    for (std::int32_t i = 0; i <= lastCell(); ++i) {
        const DataCell* cell = this->cell(i);
        if (cell->getFieldNumber() != number) continue;
        if (cell->length() >= kFieldSize)
            fail("Error - Value of column " + std::to_string(number) + " longer than " +
                 std::to_string(kFieldSize - 1) + " characters");
        return {cell->content(), static_cast<std::size_t>(cell->length())};
    }
    fail("Error - Requested field number not present in record: " + std::to_string(number));
}
