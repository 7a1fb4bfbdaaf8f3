#pragma once
// Splits one CSV record into typed cells by the ColumnDescription elements of the row
// description: a six-state scanner over the record bytes.
#include <cstdint>
#include <string_view>

#include "description/DescriptionTree.h"
#include "source/RecordReader.h"

class CSVRecordReader : public RecordReader {
public:
    enum class State { ColumnStart, QuotedStart, AfterQuote, UnquotedText, QuotedText, ParseError };
    static constexpr std::int32_t kFieldSize = static_cast<std::int32_t>(limits::kTextField);

    // Reads the CSV settings; a failure is thrown for an unusable value (ComError when
    // a setting is missing).
    explicit CSVRecordReader(const DescriptionTree& description);

    // CSV records carry no tag: always fails (without a message).
    [[nodiscard]] std::string_view getRecordTag() override;
    // Splits the current record into cells. Empty columns give no cell. Inside quoted
    // text a doubled text delimiter stands for one text delimiter of the value. Fails
    // with "Error in parsing CSV input record : " and the record for bad quoting, and
    // with "<n> Field not in Record Grammar for RowDescription" for a column without a
    // description.
    void parseRecord(const DescriptionElement& rowDescription) override;
    // The next terminated record.
    [[nodiscard]] std::int32_t readRecord() override { return readRecordVariableLength(); }

    // The content of the first cell of column `number` (valid until the cells change);
    // fails when the record has no such cell or the value has kFieldSize bytes or more.
    std::string_view getFieldByNumber(std::int32_t number) const;

    char columnDelimiter() const noexcept { return columnDelimiter_; }
    char textDelimiter() const noexcept { return textDelimiter_; }
    State state() const noexcept { return state_; }

private:
    // One byte of column text: the first byte of a column creates its cell.
    void addColumnByte(char byte);

    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
    std::span<const DescriptionElement* const> columns_;
    std::int32_t descriptionIndex_ = -1;
    std::int32_t columnNumber_ = 1;
    State state_ = State::ColumnStart;
    DataCell* columnCell_ = nullptr;
};
