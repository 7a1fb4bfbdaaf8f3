// SPDX-License-Identifier: Apache-2.0
#pragma once
// The files one run of Describe writes. Every file is checked before any is written: a
// file that exists already is written over only when the user named it as the output,
// and no file the run reads is written over at all. Each file is written in one step (a
// temporary file given its name when complete), so that a failed run leaves no half
// file under any name.
#include <string>
#include <vector>

#include "io/Paths.h"

class OutputFiles {
public:
    // A file the run reads.
    void addInput(const std::string& path);
    // A file to write; `named` when the user named it as the output. `label` says what
    // it is in the line printed for it ("Schema", "Description").
    void add(std::string path, std::string text, bool named, std::string label);
    bool empty() const noexcept { return files_.empty(); }

    // Fails before writing anything when a file may not be written; then writes each and
    // prints "<label> written: <path>" for it.
    void writeAll();

private:
    struct File {
        std::string path;
        std::string text;
        bool named;
        std::string label;
    };
    std::vector<FileIdentity> inputs_;
    std::vector<std::string> inputPaths_;
    std::vector<File> files_;
};
