#pragma once
// One Pallix conversion: loads the Row/Column document (validating it when asked),
// then opens the CSV output file and writes one line per Row element in document
// order. The output file is opened only after the document loaded, so an input that
// fails to load or validate leaves an existing output file untouched; lines written
// before a later failure stay in the file.
#include <string>

#include "common/XmlDocument.h"

class CSVOutputFile;

struct PallixSettings {
    std::string inputPath;
    std::string outputPath;
    bool validate = false;
};

class PallixRun {
public:
    explicit PallixRun(const PallixSettings& settings) : settings_(settings) {}

    // Throws FailureCode 1 (no document instance), 2 (did not load, reported here),
    // 3 (output not opened), 4 (validation failed, reported here), 5 (write error,
    // reported here)
    // or ComError (a column that cannot be read).
    void convert();
    long rowCount() const noexcept { return rowCount_; }

private:
    [[noreturn]] void failWriting(const CSVOutputFile& output) const;

    const PallixSettings& settings_;
    // Held by the run object, so the document is released after the closing line
    // is written (the order of the run's steps). Releasing the millions of small
    // nodes of a large document is then the last thing the program does: a large
    // allocation after it would make the allocator sweep all those freed nodes.
    XmlDocument document_;
    long rowCount_ = 0;
};
