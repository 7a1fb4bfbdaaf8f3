// SPDX-License-Identifier: Apache-2.0
#include "describe/CsvSample.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/ByteSource.h"
#include "common/Failure.h"
#include "common/PrintableText.h"
#include "csv/CSVRecordReader.h"

namespace {

using State = CSVRecordReader::State;
using Terminator = CsvSample::Terminator;

struct Split {
    std::vector<CsvSample::Record> records;
    bool failed = false;
    std::size_t failedRecord = 0;  // from 1
    std::array<std::size_t, 3> lineEnds{};  // outside quoted text, by Terminator
};

// The length of the line end at `at` that ends a record, 0 when there is none; with no
// terminator given any of the three ends one, and is counted.
std::size_t lineEndAt(std::string_view bytes, std::size_t at, const std::optional<Terminator>& terminator,
                      Terminator& kind) {
    const char c = bytes[at];
    const bool crlf = c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
    if (terminator) {
        kind = *terminator;
        switch (*terminator) {
            case Terminator::LineFeed: return c == '\n' ? 1 : 0;
            case Terminator::CarriageReturnLineFeed:
                // A lone carriage return at the very end goes with the terminator.
                return crlf ? 2 : (c == '\r' && at + 1 == bytes.size() ? 1 : 0);
            case Terminator::CarriageReturn: return c == '\r' ? 1 : 0;
        }
    }
    if (crlf) {
        kind = Terminator::CarriageReturnLineFeed;
        return 2;
    }
    kind = c == '\n' ? Terminator::LineFeed : Terminator::CarriageReturn;
    return c == '\n' || c == '\r' ? 1 : 0;
}

// Splits as Caddow does: a terminator outside quoted text ends a record; the scanner of
// CSVRecordReader takes the fields apart.
Split split(std::string_view bytes, char columnDelimiter, char textDelimiter,
            const std::optional<Terminator>& terminator) {
    Split result;
    State state = State::ColumnStart;
    CsvSample::Record record;
    CsvSample::Field field;
    bool open = false;  // bytes of a record not yet ended
    const auto endRecord = [&] {
        if (state == State::QuotedStart || state == State::QuotedText) state = State::ParseError;
        if (state == State::ParseError && !result.failed) {
            result.failed = true;
            result.failedRecord = result.records.size() + 1;
        }
        record.push_back(std::move(field));
        result.records.push_back(std::move(record));
        record = {};
        field = {};
        state = State::ColumnStart;
        open = false;
    };
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const bool quoted = state == State::QuotedStart || state == State::QuotedText;
        if (!quoted) {
            Terminator kind = Terminator::LineFeed;
            const std::size_t end = lineEndAt(bytes, at, terminator, kind);
            if (end > 0) {
                ++result.lineEnds[static_cast<std::size_t>(kind)];
                endRecord();
                at += end - 1;
                continue;
            }
        }
        open = true;
        if (state == State::ParseError) continue;
        const char c = bytes[at];
        const CSVRecordReader::Step step = CSVRecordReader::step(state, c == columnDelimiter, c == textDelimiter);
        if (state == State::ColumnStart && step.next == State::QuotedStart) field.quoted = true;
        if (step.action == CSVRecordReader::Action::AddByte) field.value += c;
        if (step.action == CSVRecordReader::Action::NextColumn) {
            record.push_back(std::move(field));
            field = {};
        }
        state = step.next;
    }
    if (open) endRecord();
    return result;
}

// How well a split fits: whether the header has several fields, whether the split
// succeeded, how many records have the header's number of fields, and that number. A
// delimiter that splits the header comes first even where a record then fails: that
// failure is what the user has to mend.
struct Fit {
    bool ok = false;
    std::size_t agreeing = 0;
    std::size_t columns = 0;
    bool operator>(const Fit& other) const {
        const bool several = columns > 1;
        if (several != (other.columns > 1)) return several;
        if (ok != other.ok) return ok;
        if (agreeing != other.agreeing) return agreeing > other.agreeing;
        return columns > other.columns;
    }
};

Fit fitOf(const Split& split) {
    Fit fit;
    fit.ok = !split.failed && !split.records.empty();
    if (split.records.empty()) return fit;
    fit.columns = split.records.front().size();
    fit.agreeing = static_cast<std::size_t>(std::count_if(split.records.begin(), split.records.end(),
                                                          [&](const auto& r) { return r.size() == fit.columns; }));
    return fit;
}

bool anyQuoted(const Split& split) {
    for (const auto& record : split.records)
        for (const auto& field : record)
            if (field.quoted) return true;
    return false;
}

}  // namespace

std::size_t CsvSample::columnCount() const noexcept {
    std::size_t count = 0;
    for (const Record& record : records_) count = std::max(count, record.size());
    return count;
}

CsvSample CsvSample::read(const std::string& path) {
    ByteSource source;
    if (!source.open(path)) fail("Failure in opening input file " + path);
    std::string bytes;
    for (std::string_view chunk = source.nextChunk(); !chunk.empty(); chunk = source.nextChunk()) bytes.append(chunk);
    if (source.failed()) fail("Error - The sample " + printableText(path, 200) + " cannot be read");
    return fromBytes(bytes, path);
}

CsvSample CsvSample::fromBytes(std::string_view bytes, const std::string& name) {
    // A UTF-8 byte-order mark marks the encoding, as Caddow reads it.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (bytes.empty()) fail("Error - The sample " + printableText(name, 200) + " is empty");

    CsvSample sample;
    Split best;
    Fit bestFit;
    for (const char delimiter : {',', ';', '\t', '|'}) {
        Split candidate = split(bytes, delimiter, '"', std::nullopt);
        const Fit fit = fitOf(candidate);
        if (best.records.empty() || fit > bestFit) {
            best = std::move(candidate);
            bestFit = fit;
            sample.columnDelimiter_ = delimiter;
        }
    }
    // The single quote is the text delimiter where values are quoted with it and none
    // with the double quote, and the fields agree as well.
    if (!anyQuoted(best)) {
        for (const char delimiter : {',', ';', '\t', '|'}) {
            Split candidate = split(bytes, delimiter, '\'', std::nullopt);
            const Fit fit = fitOf(candidate);
            if (!anyQuoted(candidate) || bestFit > fit) continue;
            best = std::move(candidate);
            bestFit = fit;
            sample.columnDelimiter_ = delimiter;
            sample.textDelimiter_ = '\'';
            break;
        }
    }
    // The line end that ends most records.
    const auto& ends = best.lineEnds;
    sample.terminator_ = Terminator::LineFeed;
    if (ends[1] >= ends[0] && ends[1] >= ends[2] && ends[1] > 0) sample.terminator_ = Terminator::CarriageReturnLineFeed;
    else if (ends[2] > ends[0]) sample.terminator_ = Terminator::CarriageReturn;

    Split records = split(bytes, sample.columnDelimiter_, sample.textDelimiter_, sample.terminator_);
    if (records.failed)
        fail("Error - Record " + std::to_string(records.failedRecord) + " of the sample " + printableText(name, 200) +
             " cannot be read as CSV: a quote is not closed, or text follows a closing quote");
    sample.records_ = std::move(records.records);
    return sample;
}
