// SPDX-License-Identifier: Apache-2.0
#include "csv/CSVRecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "csv/CSVSettings.h"
#include "descriptions/DescriptionAdvice.h"
#include "failure/Failure.h"

namespace {
using State = CSVRecordReader::State;
using Action = CSVRecordReader::Action;
using Step = CSVRecordReader::Step;
std::int32_t fieldNumberOf(const DescriptionElement& column) {
    return static_cast<std::int32_t>(column.numberOf(Attribute::FieldNumber));
}
}  // namespace

CSVRecordReader::CSVRecordReader(const DescriptionTree& description) { readSettings(description); }

// The constructor comes through here too, so settings read again later replace those of
// construction by the same path.
void CSVRecordReader::readSettings(const DescriptionTree& description) {
    // All settings are read into a local before a member is touched, so a failure thrown by
    // CSVSettings::read leaves the former settings in force.
    const CSVSettings settings = CSVSettings::read(description);
    setRecordTerminator(settings.recordTerminator);
    columnDelimiter_ = settings.columnDelimiter;
    textDelimiter_ = settings.textDelimiter;
    headerRecords_ = settings.headerRecords;
}

std::string_view CSVRecordReader::getRecordTag() { throw Failure(); }

// A pure function of the state and the byte's two roles. scan, parseRecord, fieldsFrom and
// rawColumn all split by it, so they agree on where a field ends; a change to a rule here reaches
// all four. ParseError is final: no byte leads out of it.
CSVRecordReader::Step CSVRecordReader::step(State state, bool isColumnDelimiter, bool isTextDelimiter) noexcept {
    switch (state) {
        case State::ColumnStart:
            // The column delimiter is tested first.
            if (isColumnDelimiter) return {State::ColumnStart, Action::NextColumn};
            // The opening text delimiter is not part of the value and asks for no byte, so a
            // column holding just "" creates no cell, the same as an empty one.
            if (isTextDelimiter) return {State::QuotedStart, Action::None};
            return {State::UnquotedText, Action::AddByte};
        case State::QuotedStart:
        case State::QuotedText:
            // When both delimiters are the same character, its role as column delimiter wins.
            // ColumnStart tests in that order too, so with equal delimiters quoted text is never
            // entered.
            if (isTextDelimiter && !isColumnDelimiter) return {State::AfterQuote, Action::None};
            return {State::QuotedText, Action::AddByte};
        case State::AfterQuote:
            if (isColumnDelimiter) return {State::ColumnStart, Action::NextColumn};
            // A doubled text delimiter inside quoted text is one literal text delimiter.
            if (isTextDelimiter) return {State::QuotedText, Action::AddByte};
            // Only a column delimiter or a second text delimiter may follow a closing one, so "a"b
            // is refused at the b.
            return {State::ParseError, Action::None};
        case State::UnquotedText:
            if (isColumnDelimiter) return {State::ColumnStart, Action::NextColumn};
            // A text delimiter after the first byte of unquoted text is an ordinary byte: a"b is
            // the three-byte value a"b.
            return {State::UnquotedText, Action::AddByte};
        case State::ParseError: break;
    }
    return {State::ParseError, Action::None};
}

std::int32_t CSVRecordReader::readRecord() {
    endsInsideQuotes_ = false;
    // -1 marks the record as not split yet. It stays so until parseRecord succeeds or counts the
    // remaining fields, and recordRemark is silent meanwhile.
    fieldCount_ = -1;
    std::int32_t length = readRecordVariableLength();
    if (length < 0) return length;
    // A terminator inside quoted text belongs to the value: the record goes on with the
    // next piece until the quote closes. Input that ends first is left for parseRecord,
    // which reports the open quote.
    State state = scan(State::ColumnStart, 0, length);
    // A piece ending in AfterQuote is complete, since its last text delimiter closed the value.
    // The piece "a"" goes on, because its last two delimiters are one literal and leave the text
    // open. ParseError ends the loop as well; parseRecord meets the same error when it splits the
    // record.
    while (state == State::QuotedStart || state == State::QuotedText) {
        // The length has to be taken before the record is continued: it is where the new bytes
        // begin. The state is carried over, so bytes already scanned are not scanned again.
        const std::int32_t from = recordLength();
        const std::int32_t result = continueRecordVariableLength();
        if (result == kEndOfInput) {
            // The record read so far is still returned with its length. The flag lets
            // checkQuotesClosed refuse it when the record is never split.
            endsInsideQuotes_ = true;
            break;
        }
        if (result < 0) return result;
        state = scan(state, from, result);
        length = result;
    }
    return length;
}

CSVRecordReader::State CSVRecordReader::scan(State state, std::int32_t from, std::int32_t to) const noexcept {
    const char* data = recordData();
    const char* p = data + from;
    const char* const end = data + to;
    const bool sameDelimiters = columnDelimiter_ == textDelimiter_;
    // Inside a column only one byte can change the state: the column delimiter in
    // unquoted text, the text delimiter in quoted text. The scan jumps to it.
    while (p < end && state != State::ParseError) {
        // With equal delimiters the jump is left out and every byte goes through step.
        // QuotedStart, AfterQuote and ColumnStart take no jump either, as the very next byte can
        // change them.
        if (!sameDelimiters && (state == State::UnquotedText || state == State::QuotedText)) {
            const char wanted = state == State::UnquotedText ? columnDelimiter_ : textDelimiter_;
            const void* hit = std::memchr(p, wanted, static_cast<std::size_t>(end - p));
            // Without the wanted byte the rest of the piece cannot change the state, so the
            // current one is already the result.
            if (hit == nullptr) break;
            p = static_cast<const char*>(hit);
        }
        state = step(state, *p == columnDelimiter_, *p == textDelimiter_).next;
        ++p;
    }
    return state;
}

// Runs each byte through step and acts on the result. For a,,"b""c" the cells are column 1 with a
// and column 3 with b"c; column 2 gets none because no byte was added to it, yet the field count
// is 3.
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
    std::int32_t i = 0;
    try {
        for (; i < length && state_ != State::ParseError; ++i) {
            const char byte = data[i];
            const Step next = step(state_, byte == columnDelimiter_, byte == textDelimiter_);
            // The cell is created in the state the byte was read in.
            if (next.action == Action::AddByte) addColumnByte(byte);
            if (next.action == Action::NextColumn) {
                ++columnNumber_;
                // Clearing the pointer makes the next added byte look up a description and create
                // a cell; otherwise it would land in the cell of the column before.
                columnCell_ = nullptr;
            }
            state_ = next.next;
        }
    } catch (Failure&) {
        // A column without a description (or a cell that could not be made) stops the
        // split at byte i, which a cell was to take; the rest is counted, so that the
        // location can tell a record of more fields than its description has columns.
        const State after = step(state_, data[i] == columnDelimiter_, data[i] == textDelimiter_).next;
        // The throw came before state_ was updated, so the step for byte i is worked out again and
        // counting resumes behind it. With a description of column 1 alone, a,b,c stops at b in
        // column 2, and the remaining comma brings the count to 3.
        fieldCount_ = fieldsFrom(after, i + 1, columnNumber_);
        throw;
    }
    // Quoted text still open here ran into the end of the input.
    if (state_ == State::QuotedStart || state_ == State::QuotedText) state_ = State::ParseError;
    if (state_ == State::ParseError) failParsing();
    // An empty record has no fields, although columnNumber_ stands at 1. A trailing delimiter
    // counts an empty last field: a, has 2.
    fieldCount_ = length == 0 ? 0 : columnNumber_;
}

std::int32_t CSVRecordReader::fieldsFrom(State state, std::int32_t from, std::int32_t fields) const noexcept {
    const char* data = recordData();
    for (std::int32_t i = from; i < recordLength() && state != State::ParseError; ++i) {
        const Step next = step(state, data[i] == columnDelimiter_, data[i] == textDelimiter_);
        if (next.action == Action::NextColumn) ++fields;
        state = next.next;
    }
    if (state == State::ParseError || state == State::QuotedStart || state == State::QuotedText) return -1;
    return fields;
}

std::string CSVRecordReader::recordRemark() const {
    if (fieldCount_ < 0) return {};
    std::int32_t highest = 0;
    // The highest number is compared, not the count of descriptions, because the numbers may have
    // gaps: descriptions for 1 and 4 expect four fields.
    for (const DescriptionElement* column : columns_) highest = std::max(highest, fieldNumberOf(*column));
    if (fieldCount_ == highest) return {};
    std::string remark = "record " + std::to_string(recordNumber()) + " has " + std::to_string(fieldCount_) +
                         (fieldCount_ == 1 ? " field" : " fields") + ", its description " + std::to_string(highest) +
                         (highest == 1 ? " column" : " columns");
    // Only a surplus of fields suggests an unquoted column delimiter; a record with too few gets
    // the counts without the hint.
    if (fieldCount_ > highest) {
        remark += "; fix: put ";
        remark += textDelimiter_;
        remark += " around a value that holds a ";
        remark += columnDelimiter_;
    }
    return remark;
}

void CSVRecordReader::checkQuotesClosed() const {
    if (endsInsideQuotes_) failParsing();
}

void CSVRecordReader::failParsing() const {
    Failure failure("Error in parsing CSV input record : ");
    // The length is passed explicitly, so a zero byte inside the record does not cut the message
    // short.
    failure.err(std::string(recordData(), static_cast<std::size_t>(recordLength())));
    throw failure;
}

void CSVRecordReader::addColumnByte(char byte) {
    if (columnCell_ != nullptr) {
        columnCell_->putByte(byte);
        return;
    }
    // First byte of the column: find its description, moving forward only.
    const auto count = static_cast<std::int32_t>(columns_.size());
    // The description at the old index served an earlier column, so the search starts behind it.
    // With descriptions 1, 1, 2 the second 1 is stepped over when column 2 begins. With 2, 1 text
    // in column 1 fails at once, since 2 is already past it and the search never turns back.
    ++descriptionIndex_;
    while (descriptionIndex_ < count &&
           fieldNumberOf(*columns_[static_cast<std::size_t>(descriptionIndex_)]) < columnNumber_)
        ++descriptionIndex_;
    if (descriptionIndex_ >= count ||
        fieldNumberOf(*columns_[static_cast<std::size_t>(descriptionIndex_)]) > columnNumber_) {
        Failure failure(std::to_string(columnNumber_) + " Field not in Record Grammar for RowDescription");
        const DescriptionElement* stoppedAt =
            descriptionIndex_ < count ? columns_[static_cast<std::size_t>(descriptionIndex_)] : nullptr;
        failure.blameDescription(advice::fieldOrder(columns_, Attribute::FieldNumber, columnNumber_, stoppedAt));
        throw failure;
    }
    columnCell_ = &createDataCell(columnNumber_, *columns_[static_cast<std::size_t>(descriptionIndex_)]);
    columnCell_->putByte(byte);
}

std::optional<std::string_view> CSVRecordReader::rawColumn(std::int32_t number) const noexcept {
    const char* data = recordData();
    const std::int32_t length = recordLength();
    State state = State::ColumnStart;
    std::int32_t column = 1;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < length && state != State::ParseError; ++i) {
        const Step next = step(state, data[i] == columnDelimiter_, data[i] == textDelimiter_);
        state = next.next;
        if (next.action != Action::NextColumn) continue;
        // The wanted column is returned as soon as its delimiter is met, so broken quoting further
        // on does not matter. In a,"b,c",d column 2 starts at 2 and ends at 7, giving "b,c" with
        // its quotes.
        if (column == number) return std::string_view(data + start, static_cast<std::size_t>(i - start));
        ++column;
        start = i + 1;
    }
    // The last column has no delimiter behind it and is settled here. An empty record has an empty
    // column 1; a number below 1 matches nothing.
    if (state == State::ParseError || state == State::QuotedStart || state == State::QuotedText || column != number)
        return std::nullopt;
    return std::string_view(data + start, static_cast<std::size_t>(length - start));
}

std::string_view CSVRecordReader::getFieldByNumber(std::int32_t number) const {
    // Works on the cells, not the record bytes, so a column left empty in the record is reported
    // as not present instead of giving an empty value.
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
