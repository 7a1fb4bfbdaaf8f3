// SPDX-License-Identifier: Apache-2.0
#pragma once
// Splits one CSV record into typed cells by the ColumnDescription elements of the row
// description: a six-state scanner over the record bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "descriptions/DescriptionTree.h"
#include "legacy_to_xml/RecordReader.h"

class CSVRecordReader : public RecordReader {
public:
    enum class State { ColumnStart, QuotedStart, AfterQuote, UnquotedText, QuotedText, ParseError };
    // What the scanner does with one byte, and the state it goes to.
    enum class Action { None, AddByte, NextColumn };
    struct Step {
        State next;
        Action action;
    };
    [[nodiscard]] static Step step(State state, bool isColumnDelimiter, bool isTextDelimiter) noexcept;
    static constexpr std::int32_t kFieldSize = static_cast<std::int32_t>(limits::kTextField);

    // Reads the CSV settings; a failure is thrown for an unusable value (ComError when
    // a setting is missing).
    explicit CSVRecordReader(const DescriptionTree& description);
    // Reads the CSV settings again (after the code page changed).
    void readSettings(const DescriptionTree& description);

    // CSV records carry no tag: always fails (without a message).
    [[nodiscard]] std::string_view getRecordTag() override;
    // Splits the current record into cells. Empty columns give no cell. Inside quoted
    // text a doubled text delimiter stands for one text delimiter of the value. Fails
    // with "Error in parsing CSV input record : " and the record for bad quoting (quoted
    // text still open at the end of the input included), and with "<n> Field not in
    // Record Grammar for RowDescription" for a column without a description.
    void parseRecord(const DescriptionElement& rowDescription) override;
    // The next record: a terminated piece of the input, continued over every terminator
    // that lies inside quoted text (the terminator then is part of the value). A UTF-8
    // byte-order mark at the start of the input is skipped.
    [[nodiscard]] std::int32_t readRecord() override;
    // Fails as parseRecord does when the current record's quoted text is still open (it
    // ran into the end of the input), for a record that is read but not split.
    void checkQuotesClosed() const;

    // The content of the first cell of column `number` (valid until the cells change);
    // fails when the record has no such cell or the value has kFieldSize bytes or more.
    std::string_view getFieldByNumber(std::int32_t number) const;
    // The bytes of column `number` of the current record as they stand (its quotes and
    // doubled text delimiters kept), without splitting it into cells; none when the
    // record has fewer columns or its quoting is broken before the column ends. Two
    // records whose columns stand alike give that column the same value.
    [[nodiscard]] std::optional<std::string_view> rawColumn(std::int32_t number) const noexcept;

    char columnDelimiter() const noexcept { return columnDelimiter_; }
    char textDelimiter() const noexcept { return textDelimiter_; }
    // Records of header lines at the start of the input, which hold no data.
    long headerRecords() const noexcept { return headerRecords_; }
    State state() const noexcept { return state_; }

protected:
    std::string_view fieldWord() const noexcept override { return "column"; }
    // A record split into another number of fields than its description's highest
    // column: "record <n> has <k> fields, its description <m> columns" (a value holding
    // the column delimiter without quotes shifts the columns after it).
    std::string recordRemark() const override;

private:
    // The state after the record bytes [from, to), scanned from `state`.
    [[nodiscard]] State scan(State state, std::int32_t from, std::int32_t to) const noexcept;
    [[noreturn]] void failParsing() const;
    // The fields of the current record when its bytes from `from` on, read from `state`
    // after `fields` fields, split into fields; -1 when they do not (text after a closing
    // quote, or quoted text still open at the end).
    [[nodiscard]] std::int32_t fieldsFrom(State state, std::int32_t from, std::int32_t fields) const noexcept;
    // One byte of column text: the first byte of a column creates its cell.
    void addColumnByte(char byte);

    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
    long headerRecords_ = 0;
    bool endsInsideQuotes_ = false;
    // Fields of the current record once it is split completely, else -1.
    std::int32_t fieldCount_ = -1;
    std::span<const DescriptionElement* const> columns_;
    std::int32_t descriptionIndex_ = -1;
    std::int32_t columnNumber_ = 1;
    State state_ = State::ColumnStart;
    DataCell* columnCell_ = nullptr;
};
