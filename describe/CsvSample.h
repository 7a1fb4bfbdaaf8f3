// SPDX-License-Identifier: Apache-2.0
#pragma once
// A CSV sample and its dialect, split into records and fields as Caddow splits them
// (the same scanner): the record terminator (line feed, carriage return and line feed,
// or carriage return), the column delimiter (comma, semicolon, tab or pipe, the one
// whose column counts per record agree best) and the text delimiter (the double quote,
// or the single quote where the values are quoted with it).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CsvSample {
public:
    enum class Terminator { LineFeed, CarriageReturnLineFeed, CarriageReturn };
    struct Field {
        std::string value;  // without its quotes, a doubled quote inside as one
        bool quoted = false;
    };
    using Record = std::vector<Field>;

    // Reads and splits the file; fails with an "Error - " line when it cannot be read,
    // is empty, or is no CSV in any of the dialects (a quote not closed, text after a
    // closing quote).
    static CsvSample read(const std::string& path);
    // The same for bytes in memory; `name` stands for the file in messages.
    static CsvSample fromBytes(std::string_view bytes, const std::string& name);

    Terminator terminator() const noexcept { return terminator_; }
    char columnDelimiter() const noexcept { return columnDelimiter_; }
    char textDelimiter() const noexcept { return textDelimiter_; }
    // Every record, the header line first.
    const std::vector<Record>& records() const noexcept { return records_; }
    // The most fields of any record.
    std::size_t columnCount() const noexcept;

private:
    Terminator terminator_ = Terminator::LineFeed;
    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
    std::vector<Record> records_;
};
