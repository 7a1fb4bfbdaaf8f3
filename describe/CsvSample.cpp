// SPDX-License-Identifier: Apache-2.0
#include "describe/CsvSample.h"

#include <algorithm>
#include <array>
#include <optional>

#include "csv/CSVRecordReader.h"
#include "failure/Failure.h"
#include "io/ByteSource.h"
#include "text/PrintableText.h"

namespace {

using State = CSVRecordReader::State;
using Terminator = CsvSample::Terminator;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits bytes into records as Caddow does, block by block: a terminator outside quoted
// text ends a record (with no terminator given, any of the three ends one, and they are
// counted); the scanner of CSVRecordReader takes the fields apart.
class Splitter {
public:
    Splitter(char columnDelimiter, char textDelimiter, std::optional<Terminator> terminator,
             std::function<void(const CsvSample::Record&)> visit)
        : columnDelimiter_(columnDelimiter),
          textDelimiter_(textDelimiter),
          terminator_(terminator),
          visit_(std::move(visit)) {}

    void feed(std::string_view bytes) {
        for (const char c : bytes) take(c);
    }
    // The end of the input (a record not yet ended ends there).
    void finish() {
        if (pendingReturn_) {
            pendingReturn_ = false;
            // A lone carriage return at the very end goes with a CR LF terminator.
            endRecord(Terminator::CarriageReturn);
        }
        if (open_) endRecord(std::nullopt);
    }

    bool failed() const noexcept { return failedRecord_ != 0; }
    std::size_t failedRecord() const noexcept { return failedRecord_; }
    std::size_t records() const noexcept { return records_; }
    const std::array<std::size_t, 3>& lineEnds() const noexcept { return lineEnds_; }

private:
    bool quoted() const noexcept { return state_ == State::QuotedStart || state_ == State::QuotedText; }

    void take(char c) {
        if (pendingReturn_) {
            pendingReturn_ = false;
            if (c == '\n') {
                endRecord(Terminator::CarriageReturnLineFeed);
                return;
            }
            // A carriage return alone: a terminator when any line end is one, else data.
            if (!terminator_)
                endRecord(Terminator::CarriageReturn);
            else
                scan('\r');
        }
        if (!quoted()) {
            const bool crlf = !terminator_ || *terminator_ == Terminator::CarriageReturnLineFeed;
            if (c == '\r' && crlf) {
                pendingReturn_ = true;
                return;
            }
            if (c == '\n' && (!terminator_ || *terminator_ == Terminator::LineFeed)) {
                endRecord(Terminator::LineFeed);
                return;
            }
            if (c == '\r' && *terminator_ == Terminator::CarriageReturn) {
                endRecord(Terminator::CarriageReturn);
                return;
            }
        }
        scan(c);
    }

    void scan(char c) {
        open_ = true;
        if (state_ == State::ParseError) return;
        const CSVRecordReader::Step step = CSVRecordReader::step(state_, c == columnDelimiter_, c == textDelimiter_);
        if (state_ == State::ColumnStart && step.next == State::QuotedStart) field().quoted = true;
        if (step.action == CSVRecordReader::Action::AddByte) field().value += c;
        if (step.action == CSVRecordReader::Action::NextColumn) ++fields_;
        state_ = step.next;
    }

    CsvSample::Field& field() {
        if (record_.size() <= fields_) record_.resize(fields_ + 1);
        return record_[fields_];
    }

    void endRecord(std::optional<Terminator> kind) {
        if (kind) ++lineEnds_[static_cast<std::size_t>(*kind)];
        ++records_;
        if ((quoted() || state_ == State::ParseError) && failedRecord_ == 0) failedRecord_ = records_;
        static_cast<void>(field());
        record_.resize(fields_ + 1);
        if (failedRecord_ == 0) visit_(record_);
        // The fields keep their room for the next record.
        for (CsvSample::Field& f : record_) {
            f.value.clear();
            f.quoted = false;
        }
        fields_ = 0;
        state_ = State::ColumnStart;
        open_ = false;
    }

    char columnDelimiter_;
    char textDelimiter_;
    std::optional<Terminator> terminator_;
    std::function<void(const CsvSample::Record&)> visit_;
    CsvSample::Record record_;
    std::size_t fields_ = 0;
    State state_ = State::ColumnStart;
    bool open_ = false;  // bytes of a record not yet ended
    bool pendingReturn_ = false;
    std::size_t records_ = 0;
    std::size_t failedRecord_ = 0;
    std::array<std::size_t, 3> lineEnds_{};
};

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

// The fit of a dialect over the head of the sample (the records it ends, `whole` when
// the head is all of it), whether any value is quoted, and the line ends it found.
struct Trial {
    Fit fit;
    bool quotes = false;
    std::array<std::size_t, 3> lineEnds{};
};

Trial tryDialect(std::string_view head, bool whole, char delimiter, char quote) {
    Trial trial;
    bool first = true;
    Splitter splitter(delimiter, quote, std::nullopt, [&](const CsvSample::Record& record) {
        if (first) trial.fit.columns = record.size();
        first = false;
        if (record.size() == trial.fit.columns) ++trial.fit.agreeing;
        for (const CsvSample::Field& field : record) trial.quotes = trial.quotes || field.quoted;
    });
    splitter.feed(head);
    if (whole) splitter.finish();
    trial.fit.ok = !splitter.failed() && !first;
    trial.lineEnds = splitter.lineEnds();
    return trial;
}

}  // namespace

CsvSample CsvSample::open(const std::string& path) {
    ByteSource source;
    if (!source.open(path)) fail("Failure in opening input file " + path);
    static_cast<void>(source.skipByteOrderMark());
    std::string head;
    for (std::string_view chunk = source.nextChunk(); !chunk.empty() && head.size() < kDialectBytes;
         chunk = source.nextChunk())
        head.append(chunk.substr(0, kDialectBytes - head.size()));
    if (source.failed()) fail("Error - The sample " + printableText(path, 200) + " cannot be read");
    CsvSample sample;
    sample.name_ = path;
    sample.path_ = path;
    if (head.empty()) fail("Error - The sample " + printableText(path, 200) + " is empty");
    sample.findDialect(head, head.size() < kDialectBytes);
    return sample;
}

CsvSample CsvSample::fromBytes(std::string bytes, const std::string& name) {
    if (std::string_view(bytes).substr(0, 3) == kByteOrderMark) bytes.erase(0, 3);
    if (bytes.empty()) fail("Error - The sample " + printableText(name, 200) + " is empty");
    CsvSample sample;
    sample.name_ = name;
    sample.bytes_ = std::move(bytes);
    const std::string_view head = std::string_view(sample.bytes_).substr(0, kDialectBytes);
    sample.findDialect(head, head.size() == sample.bytes_.size());
    return sample;
}

void CsvSample::findDialect(std::string_view head, bool whole) {
    Trial best;
    bool first = true;
    for (const char delimiter : {',', ';', '\t', '|'}) {
        const Trial trial = tryDialect(head, whole, delimiter, '"');
        if (first || trial.fit > best.fit) {
            best = trial;
            columnDelimiter_ = delimiter;
            first = false;
        }
    }
    // The single quote is the text delimiter where values are quoted with it and none
    // with the double quote, and the fields agree as well.
    if (!best.quotes) {
        for (const char delimiter : {',', ';', '\t', '|'}) {
            const Trial trial = tryDialect(head, whole, delimiter, '\'');
            if (!trial.quotes || best.fit > trial.fit) continue;
            best = trial;
            columnDelimiter_ = delimiter;
            textDelimiter_ = '\'';
            break;
        }
    }
    // The line end that ends most records.
    const auto& ends = best.lineEnds;
    terminator_ = Terminator::LineFeed;
    if (ends[1] >= ends[0] && ends[1] >= ends[2] && ends[1] > 0)
        terminator_ = Terminator::CarriageReturnLineFeed;
    else if (ends[2] > ends[0])
        terminator_ = Terminator::CarriageReturn;
}

void CsvSample::forEachBlock(const std::function<void(std::string_view)>& take) const {
    if (path_.empty()) {
        take(bytes_);
        return;
    }
    ByteSource source;
    if (!source.open(path_)) fail("Failure in opening input file " + path_);
    static_cast<void>(source.skipByteOrderMark());
    for (std::string_view chunk = source.nextChunk(); !chunk.empty(); chunk = source.nextChunk()) take(chunk);
    if (source.failed()) fail("Error - The sample " + printableText(path_, 200) + " cannot be read");
}

void CsvSample::forEachRecord(const std::function<void(const Record&)>& visit) const {
    Splitter splitter(columnDelimiter_, textDelimiter_, terminator_, visit);
    const auto check = [&] {
        if (splitter.failed())
            fail("Error - Record " + std::to_string(splitter.failedRecord()) + " of the sample " +
                 printableText(name_, 200) +
                 " cannot be read as CSV: a quote is not closed, or text follows a closing quote");
    };
    forEachBlock([&](std::string_view block) {
        splitter.feed(block);
        check();
    });
    splitter.finish();
    check();
}
