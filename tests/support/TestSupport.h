// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small helpers shared by the unit and end-to-end tests.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under the system temporary directory, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Path of an entry inside the directory, as a string.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

// Result of running a program to its end.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string workingDirectory;               // empty: the current one
    std::map<std::string, std::string> setEnv;  // variables set for the child
    std::vector<std::string> unsetEnv;          // variables removed for the child
    std::string standardInput;                  // fed to the child's standard input
    // A run that takes longer is killed and fails the test (a hang).
    int timeoutSeconds = 120;
    // When set, `signal` is sent to the child once the file `signalWhenFile` holds at
    // least `signalAtBytes` bytes.
    int signal = 0;
    std::string signalWhenFile;
    std::uintmax_t signalAtBytes = 0;
};

// Runs a built program (by its name under the build's bin directory, or by a path
// containing '/') with the given arguments and collects its output and exit status.
// Fails the current test when the program was stopped by a signal or reported a
// sanitizer finding.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

std::string programPath(const std::string& program);

// Standard error without its "Location - " lines, for tests of the messages themselves,
// and those lines alone (each without its line end).
std::string withoutLocation(const std::string& err);
std::vector<std::string> locationLines(const std::string& err);

// The report of a file that does not load, as "Parsing Error of " and the loaders write
// it (a file position of 0); `source` empty: no source text line.
std::string loadFailureReport(const std::string& path, const std::string& reason, const std::string& source, int line,
                              int position);
std::string sourceRoot();

}  // namespace testing_support
