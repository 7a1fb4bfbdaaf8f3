// SPDX-License-Identifier: Apache-2.0
#pragma once
// One Pallix conversion: checks the Row/Column document (validating it when asked), then
// opens the CSV output file and writes one line per Row element in document order, the
// document read as a stream. The output file is opened only after the document passed
// the check, so an input that is not well formed or not valid leaves an existing output
// file untouched; lines written before a later failure stay in the file.
#include <string>

#include "failure/ConsoleReporter.h"

struct PallixSettings {
    std::string inputPath;
    std::string outputPath;
    bool validate = false;
    // TAVBOM: "1" starts the output with a UTF-8 byte-order mark; unset, empty or "0"
    // writes none, and any other value fails the run.
    std::string byteOrderMark;
};

// Failure codes of Pallix, printed by its frame.
namespace pallix_code {
inline constexpr int kNotParsed = 2;
inline constexpr int kOutputNotOpened = 3;
inline constexpr int kNotValid = 4;
inline constexpr int kWriteError = 5;
}  // namespace pallix_code

class PallixRun {
public:
    // Counts the rows into `rowCount` as it writes them, so that the count is right after
    // a failure too.
    PallixRun(const PallixSettings& settings, long& rowCount, Reporter& reporter = ConsoleReporter::standard())
        : settings_(settings), rowCount_(rowCount), reporter_(reporter) {}

    // Throws a Failure with code 2 (did not load, reported in its lines), 3 (output not
    // opened), 4 (validation failed, reported in its lines), 5 (write error, reported
    // in its lines), or a ComError (a column that cannot be read).
    void convert();

private:
    const PallixSettings& settings_;
    long& rowCount_;
    Reporter& reporter_;
};
