#pragma once
// One Quorrel conversion: reads the CSV file line by line, builds the Row/Column
// document in memory, validates it when asked and saves it. Nothing is written to
// the output path before the final save (itself a temporary file and a rename),
// so a run that fails leaves no output file behind.
#include <string>

struct QuorrelSettings {
    std::string inputPath;
    std::string outputPath;
    std::string schemaFileName = "CSVFile.xsd";
    std::string schemaLocation;  // TAVSCHEMAS followed by the schema file name
    bool validate = false;
    bool omitSchemaDeclaration = false;
};

class QuorrelRun {
public:
    explicit QuorrelRun(const QuorrelSettings& settings) : settings_(settings) {}

    // Throws FailureCode 3 (input not opened), 4 (read error), 5 (validation failed,
    // reported here) or ComError (document failures, the save included).
    void convert();
    long rowCount() const noexcept { return rowCount_; }

private:
    const QuorrelSettings& settings_;
    long rowCount_ = 0;
};
