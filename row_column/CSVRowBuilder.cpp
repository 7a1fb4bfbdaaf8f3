// SPDX-License-Identifier: Apache-2.0
#include "row_column/CSVRowBuilder.h"

#include <cstring>

#include "failure/Failure.h"

// Scans CSV bytes with a state machine kept in members, so a field, a doubled quote or a CR LF
// pair may be split between chunks. scan opens a row through beginRow and hands runs of characters
// to store, which gathers them in text_ and records their place in columns_. Once scan reports
// RowEnded or finishInput returns true, appendRow must come before the next scan, because beginRow
// discards the row in the table.
CSVRowBuilder::CSVRowBuilder(OutputDocument& document, OutputDocument::NodeId root) : document_(document), root_(root) {
    columns_.resize(100);
}

CSVRowBuilder::Entry& CSVRowBuilder::entry(std::size_t number) {
    // Doubles the table, or goes straight to the number if that is larger: from 100 entries,
    // column 101 gives 200 and column 250 gives 250. Growth invalidates references to entries.
    // Numbers start at 1.
    if (number > columns_.size()) columns_.resize(columns_.size() * 2 > number ? columns_.size() * 2 : number);
    return columns_[number - 1];
}

namespace {

// The bytes that end an unquoted run: the comma and the line-end bytes.
constexpr std::array<bool, 256> kEndsRun = [] {
    std::array<bool, 256> table{};
    table[static_cast<unsigned char>(',')] = true;
    table[static_cast<unsigned char>('\n')] = true;
    table[static_cast<unsigned char>('\r')] = true;
    return table;
}();

}  // namespace

void CSVRowBuilder::beginRow(std::uint64_t offset) {
    // Entries above lastColumn_ are empty already: appendRow empties what it used, and a
    // row that was scanned but not appended is cleared here.
    for (std::size_t n = 1; n <= lastColumn_; ++n) columns_[n - 1].hasText = false;
    text_.clear();
    lastColumn_ = 0;
    column_ = 1;
    state_ = State::FieldStart;
    rowStarted_ = true;
    rowOffset_ = offset;
}

void CSVRowBuilder::store(const char* from, const char* to) {
    // An empty run leaves no mark, which is why a field without characters yields no element.
    if (from == to) return;
    Entry& e = entry(column_);
    if (!e.hasText) {
        e.hasText = true;
        // An offset stays valid when text_ reallocates; a pointer would not.
        e.offset = text_.size();
        e.length = 0;
        lastColumn_ = column_;
    }
    // A field can arrive in pieces, which stay adjacent because only the current column is
    // appended to: quoted a""b is stored as a, one quote and b, length 3.
    text_.append(from, static_cast<std::size_t>(to - from));
    e.length += static_cast<std::size_t>(to - from);
}

CSVRowBuilder::Scan CSVRowBuilder::scan(std::string_view& chunk) {
    const char* const begin = chunk.data();
    const char* p = begin;
    const char* const end = p + chunk.size();
    Scan result = Scan::NeedMore;
    if (skipLineFeed_ && p < end) {
        skipLineFeed_ = false;
        if (*p == '\n') ++p;
    }
    // A row opens only when a byte is there, so a final line end adds no extra row. A skipped line
    // feed is already counted in p - begin.
    if (p < end && !rowStarted_) beginRow(offset_ + static_cast<std::uint64_t>(p - begin));
    while (p < end && result == Scan::NeedMore) {
        switch (state_) {
            case State::FieldStart:
                if (*p == '"') {
                    state_ = State::Quoted;
                    ++p;
                    break;
                }
                state_ = State::Unquoted;
                [[fallthrough]];
            case State::Unquoted:
            case State::AfterQuoted: {
                const char* run = p;
                while (p < end && !kEndsRun[static_cast<unsigned char>(*p)]) ++p;
                store(run, p);
                if (p == end) break;
                const char c = *p++;
                if (c == ',') {
                    ++column_;
                    state_ = State::FieldStart;
                    break;
                }
                // The line feed may be in the next chunk, so the next scan that has a byte drops
                // it.
                skipLineFeed_ = c == '\r';
                rowStarted_ = false;
                result = Scan::RowEnded;
                break;
            }
            case State::Quoted: {
                // Everything up to the next quote is text, commas and line ends included.
                const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                if (q == nullptr) {
                    store(p, end);
                    p = end;
                    break;
                }
                store(p, q);
                p = q + 1;
                // This quote may close the section or be half of a pair; the next byte decides,
                // possibly in a later chunk.
                state_ = State::QuoteInQuoted;
                break;
            }
            case State::QuoteInQuoted:
                // A doubled quote inside quotes is one literal quote; anything else
                // follows a closing quote.
                if (*p == '"') {
                    store(p, p + 1);
                    ++p;
                    state_ = State::Quoted;
                } else {
                    // The byte is not consumed here, so AfterQuoted sees it and a comma still ends
                    // the field.
                    state_ = State::AfterQuoted;
                }
                break;
        }
    }
    const auto taken = static_cast<std::size_t>(p - begin);
    offset_ += taken;
    chunk.remove_prefix(taken);
    return result;
}

bool CSVRowBuilder::finishInput() {
    skipLineFeed_ = false;
    if (!rowStarted_) return false;
    // QuoteInQuoted is accepted at the end of input: the last quote was then the closing one.
    if (state_ == State::Quoted) fail("Error - The input ends inside a quoted value");
    rowStarted_ = false;
    return true;
}

std::optional<std::string_view> CSVRowBuilder::columnText(std::size_t number) const {
    if (number == 0 || number > lastColumn_ || !columns_[number - 1].hasText) return std::nullopt;
    const Entry& e = columns_[number - 1];
    return std::string_view(text_).substr(e.offset, e.length);
}

std::string_view CSVRowBuilder::columnName(std::size_t number, char (&buffer)[32]) {
    std::memcpy(buffer, "Column", 6);
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    // Digits are collected lowest first, so the padding zero goes last and comes out in front: 7
    // becomes Column07.
    if (count < 2) digits[count++] = '0';
    for (std::size_t i = 0; i < count; ++i) buffer[6 + i] = digits[count - 1 - i];
    return std::string_view(buffer, 6 + count);
}

void CSVRowBuilder::appendRow() {
    // A row without any text still gives an empty Row; a,,c gives Column01 and Column03.
    OutputDocument::NodeId row = document_.appendElement(root_, "Row");
    char name[32];
    for (std::size_t n = 1; n <= lastColumn_; ++n) {
        Entry& e = columns_[n - 1];
        if (!e.hasText) continue;
        e.hasText = false;
        OutputDocument::NodeId column = document_.appendElement(row, columnName(n, name));
        document_.appendLocalText(column, std::string_view(text_).substr(e.offset, e.length));
    }
    lastColumn_ = 0;
    text_.clear();
}
