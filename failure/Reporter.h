// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a run's progress lines, warnings and failure reports go. The frame gives every
// conversion one reporter (the console) and the layers below write through it, never to
// the streams themselves: a test or a library user can collect the lines, and a run on
// several threads collects each unit's lines on its worker (CollectingReporter) and
// replays them in the order of the units.
//
// Every piece is written whole and in order; lines for standard output and lines for
// standard error keep their order among each other.
#include <string_view>

class Reporter {
public:
    enum class Stream : unsigned char { Out, Err };

    Reporter() = default;
    virtual ~Reporter() = default;
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;

    // One line: the text and a line end.
    void outLine(std::string_view text) { line(Stream::Out, text); }
    void errLine(std::string_view text) { line(Stream::Err, text); }
    void line(Stream stream, std::string_view text) { put(routed(stream), text, true); }
    // Text that carries its own line ends (a report of several lines written at once).
    void text(Stream stream, std::string_view text) { put(routed(stream), text, false); }

    // From now on the lines for standard output go to standard error: the run's output
    // file is its own standard output, whose data they would break up.
    void moveOutputLinesToStandardError() noexcept { outputLinesToError_ = true; }
    bool outputLinesOnStandardError() const noexcept { return outputLinesToError_; }

protected:
    // A reporter that keeps what it is given may be handed on (a unit's lines, from its
    // worker to the thread that prints them).
    Reporter(Reporter&&) noexcept = default;
    Reporter& operator=(Reporter&&) noexcept = default;

    // Writes `text` (and a line end when `lineEnd`) to `stream`.
    virtual void put(Stream stream, std::string_view text, bool lineEnd) = 0;

private:
    Stream routed(Stream stream) const noexcept { return outputLinesToError_ ? Stream::Err : stream; }

    bool outputLinesToError_ = false;
};
