#pragma once
// Splits one CSV record into typed cells by the ColumnDescription elements of the
// row description: a six-state scanner over the record bytes.
#include <cstdint>
#include <vector>

#include "source/RecordReader.h"

class CSVRecordReader : public RecordReader {
public:
    enum class State { ColumnStart, QuotedStart, AfterQuote, UnquotedText, QuotedText, ParseError };
    static constexpr std::int32_t kFieldSize = 1024;

    // Reads the CSV settings; failure code 4 after the message for an unusable value
    // (ComError when a setting is missing).
    explicit CSVRecordReader(XmlDocument fileDescription, std::size_t bufferSize = InputBuffer::kDefaultSize);

    // Splits the current record into cells; 0, or 1 after a message. Empty columns
    // give no cell. Inside quoted text a doubled text delimiter stands for one
    // text delimiter of the value.
    [[nodiscard]] std::int32_t parseRecord(XmlNode rowDescription) override;

    // One byte of column text: the first byte of a column creates its cell.
    [[nodiscard]] std::int32_t addColumnByte(char byte);

    // The content of the first cell of column `number` into `field` (kFieldSize
    // bytes, zero-terminated) with its length; 1 after a message when the record has
    // no such cell or the value has kFieldSize bytes or more.
    [[nodiscard]] std::int32_t getFieldByNumber(std::int32_t number, char* field, std::int32_t& length) const;

    char columnDelimiter() const noexcept { return columnDelimiter_; }
    char textDelimiter() const noexcept { return textDelimiter_; }
    State state() const noexcept { return state_; }

private:
    // The column descriptions of `rowDescription` and their column numbers, read once
    // per row description rather than for every record.
    void useRowDescription(XmlNode rowDescription);

    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
    XmlNode rowDescription_;
    std::vector<XmlNode> columnDescriptions_;
    std::vector<std::int32_t> fieldNumbers_;
    std::int32_t descriptionIndex_ = -1;
    std::int32_t columnNumber_ = 1;
    State state_ = State::ColumnStart;
    bool columnHasCell_ = false;
};
