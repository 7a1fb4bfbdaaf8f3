// SPDX-License-Identifier: Apache-2.0
#pragma once
// A CSV sample and its dialect, split into records and fields as Caddow splits them
// (the same scanner): the record terminator (line feed, carriage return and line feed,
// or carriage return), the column delimiter (comma, semicolon, tab or pipe, the one
// whose column counts per record agree best) and the text delimiter (the double quote,
// or the single quote where the values are quoted with it). The dialect comes from the
// records of the first block of the file; the records are read as a stream, so a sample
// of any size takes the same memory.
#include <cstddef>
#include <functional>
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
    // The bytes of the file the dialect is found in, at most.
    static constexpr std::size_t kDialectBytes = std::size_t{1} << 20;

    // The sample in the file; fails with an "Error - " line when it cannot be read or is
    // empty.
    static CsvSample open(const std::string& path);
    // The same for bytes in memory; `name` stands for the file in messages.
    static CsvSample fromBytes(std::string bytes, const std::string& name);

    Terminator terminator() const noexcept { return terminator_; }
    char columnDelimiter() const noexcept { return columnDelimiter_; }
    char textDelimiter() const noexcept { return textDelimiter_; }

    // Every record, the header line first, to `visit` (the record is valid during the
    // call). Fails with an "Error - " line naming the record when one is no CSV in the
    // dialect (a quote not closed, text after a closing quote).
    void forEachRecord(const std::function<void(const Record&)>& visit) const;

private:
    void findDialect(std::string_view head, bool whole);
    // The bytes of the sample, block by block (after a byte-order mark).
    void forEachBlock(const std::function<void(std::string_view)>& take) const;

    std::string name_;
    std::string path_;   // empty for a sample in memory
    std::string bytes_;  // the sample in memory
    Terminator terminator_ = Terminator::LineFeed;
    char columnDelimiter_ = ',';
    char textDelimiter_ = '"';
};
