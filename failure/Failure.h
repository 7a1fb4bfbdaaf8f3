// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one error carrier of the system. A failure is thrown where it is detected, with
// the message lines the user is to see (each for standard output or standard error)
// and the failure code the program's frame looks up; callers on the way up may add
// where in the input it happened ("Location - ..."); the frame prints the lines and
// turns the failure into exit status 1. Errors of the XML layer (ComError) are
// failures too, whose lines are the COM error report.
//
// A failure is thrown by value and caught by reference. It is never a signal for the
// normal flow: every failure ends the conversion.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "failure/Reporter.h"

// The failure codes of the frames' tables. Code 0 carries no meaning of its own: the
// failure's lines say everything.
namespace failure_code {
inline constexpr int kNone = 0;
inline constexpr int kInputNotParsed = 2;      // an input XML document did not load
inline constexpr int kInputNotValid = 3;       // an input XML document failed validation
inline constexpr int kConstruction = 4;        // the converter could not be constructed
inline constexpr int kDocumentFailed = 5;      // converting one input document failed
inline constexpr int kRunFailed = 6;           // the legacy-to-XML run failed
inline constexpr int kOutputNotOpened = 7;     // the output file could not be opened
inline constexpr int kDirectoryNotListed = 8;  // the input directory could not be listed
inline constexpr int kInterchange = 9;         // starting or finishing an interchange failed
}  // namespace failure_code

class Failure {
public:
    using Stream = Reporter::Stream;
    struct Line {
        Stream stream;
        std::string text;
    };

    // A failure without lines of its own; the frame may print a message for `code`.
    explicit Failure(int code = failure_code::kNone) : code_(code) {}
    // A failure whose first line (standard error) is `errorLine`.
    explicit Failure(std::string errorLine, int code = failure_code::kNone) : code_(code) { err(std::move(errorLine)); }
    virtual ~Failure() = default;
    Failure(const Failure&) = default;
    Failure& operator=(const Failure&) = default;
    Failure(Failure&&) noexcept = default;
    Failure& operator=(Failure&&) noexcept = default;

    // One more line on standard error / standard output.
    Failure& err(std::string line);
    Failure& out(std::string line);

    // "Location - " followed by `where`, unless a location was added already: the
    // innermost caller knows the place best.
    Failure& locate(std::string_view where);
    bool located() const noexcept { return located_; }
    // What in the File Description Document caused the failure and how to mend it
    // ("d.xml line 12, <ColumnDescription>: ...; fix: ..."). It goes into the same
    // Location line, after the place in the input when there is one, so a failure keeps
    // one such line; only the first cause is kept.
    Failure& blameDescription(std::string_view cause);
    // Adds `detail` (what is wrong there, how to fix it) to the Location line, after the
    // place and the details before it, "; " between them. Details of a failure that gets
    // no place make a Location line of their own, which the frame prints after every
    // other line (printUnplacedDetails).
    Failure& note(std::string_view detail);

    int failureCode() const noexcept { return code_; }
    // Sets the code when none is set yet.
    Failure& withCode(int code) noexcept {
        if (code_ == failure_code::kNone) code_ = code;
        return *this;
    }

    const std::vector<Line>& lines() const noexcept { return lines_; }
    // The standard error lines, each followed by a line end (what a test compares).
    std::string errorText() const;
    // Writes every line to `reporter` for its stream, in order, control bytes other than
    // the tab shown as \xNN, then the Location line of details that got no place (if any).
    void print(Reporter& reporter) const;
    // The same in two parts, for a frame that prints a message of its own between them.
    void printLines(Reporter& reporter) const;
    void printUnplacedDetails(Reporter& reporter) const;

private:
    void writeLocation();
    std::string locationText() const;

    std::vector<Line> lines_;
    int code_;
    bool located_ = false;
    std::string where_;
    std::string details_;
    std::string cause_;
    // The Location line's index in lines_ once there is one.
    std::size_t locationLine_ = static_cast<std::size_t>(-1);
};

// Throws a failure whose only line is `errorLine`.
[[noreturn]] void fail(std::string errorLine);
// Throws a failure without lines that carries `code`.
[[noreturn]] void failWithCode(int code);
