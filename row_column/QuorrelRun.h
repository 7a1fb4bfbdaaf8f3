// SPDX-License-Identifier: Apache-2.0
#pragma once
// One Quorrel conversion: reads the CSV file line by line and writes the Row/Column
// document, row by row, to the temporary file of its save; validates that file when
// asked and gives it the output path. Nothing is written under the output path before
// the document is complete, so a run that fails leaves no output file behind (and an
// existing one as it was).
#include <string>

#include "failure/ConsoleReporter.h"
#include "io/ByteSource.h"

struct QuorrelSettings {
    std::string inputPath;
    std::string outputPath;
    std::string schemaLocation;  // TAVSCHEMAS followed by the schema file name
    bool validate = false;
    bool omitSchemaDeclaration = false;
};

// Failure codes of Quorrel, printed by its frame.
namespace quorrel_code {
inline constexpr int kInputNotOpened = 3;
inline constexpr int kReadError = 4;
inline constexpr int kNotValid = 5;
}  // namespace quorrel_code

class QuorrelRun {
public:
    // Counts the rows into `rowCount` as it reads them, so that the count is right after a
    // failure too.
    QuorrelRun(const QuorrelSettings& settings, long& rowCount, Reporter& reporter = ConsoleReporter::standard())
        : settings_(settings), rowCount_(rowCount), reporter_(reporter) {}

    // Throws a Failure with code 3 (input not opened), 4 (read error) or 5 (validation
    // failed, reported in its lines), or a ComError (document failures, the save
    // included).
    void convert();
    // The same on `input` instead of the input file.
    void convert(ByteSource input);

private:
    const QuorrelSettings& settings_;
    long& rowCount_;
    Reporter& reporter_;
};
