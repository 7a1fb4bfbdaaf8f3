// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small helpers shared by the unit and end-to-end tests.
#include <cstdint>
#include <filesystem>
#include <functional>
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
    bool emptyEnvironment = false;              // none of ours, as env -i: setEnv only
    std::string standardInput;                  // fed to the child's standard input
    // When set, the child's standard output is this file (created when missing, never
    // emptied): opened for appending, or else for writing at its end, as after earlier
    // writes to it; `out` of the result then stays empty.
    std::string standardOutputFile;
    bool appendStandardOutput = false;
    // A run that takes longer is killed and fails the test (a hang).
    int timeoutSeconds = 120;
    // When set, `signal` is sent to the child once the file `signalWhenFile` holds at
    // least `signalAtBytes` bytes.
    int signal = 0;
    std::string signalWhenFile;
    std::uintmax_t signalAtBytes = 0;
    // When set, `signal` is sent instead once the child waits to write to its standard
    // output, a pipe of one page that the test leaves unread until then: a child with
    // more to print than a page is held there, in the middle of its run, whatever the
    // speed of the machine; the test reads on after the signal.
    bool signalWhenOutputFull = false;
    // When not 0, no file the child writes may grow beyond this many bytes: a write past
    // it fails with EFBIG (SIGXFSZ is ignored), as on a full disk, whoever the user is.
    std::uintmax_t fileSizeLimit = 0;
    // The child runs as an unprivileged user (nobody) when the tests run as root, so that
    // permissions bind it as they bind any user: a directory without write permission is
    // read-only for it. Whatever it reads or writes must be open to every user.
    bool unprivileged = false;
};

// Runs a built program (by its name under the build's bin directory, or by a path
// containing '/') with the given arguments and collects its output and exit status.
// Fails the current test when the program was stopped by a signal or reported a
// sanitizer finding.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

// Runs a program whose output file is the FIFO `fifo` (made here), read by the test as
// the program writes to it: `whileWriting` runs once the first bytes have come, while the
// program is held in the write of its first block of output, which the pipe cannot take
// whole, until the test reads on. `written` receives all that came through the FIFO.
RunResult runIntoFifo(const std::string& program, const std::vector<std::string>& args, const std::string& fifo,
                      const std::function<void()>& whileWriting, std::string& written);

std::string programPath(const std::string& program);
// Whether a run made unprivileged (RunOptions::unprivileged) can start `program` and read
// `readable`: a checkout below a directory only its owner may enter cannot be run by
// another user. True when the tests do not run as root (the run is then not changed).
bool unprivilegedCanRun(const std::string& program, const std::vector<std::string>& readable);

// What a program's standard output is in a test: a pipe (what runProgram collects), or a
// file holding earlier bytes, written on at its end (as after earlier writes to it) or
// opened for appending.
enum class StandardOutput { Pipe, FileAtItsEnd, AppendedFile };
inline constexpr StandardOutput kEveryStandardOutput[] = {StandardOutput::Pipe, StandardOutput::FileAtItsEnd,
                                                          StandardOutput::AppendedFile};
const char* describe(StandardOutput kind);
// Runs the program with its standard output as `kind`; for a file, `file` is made with
// earlier bytes first, which must stay, and the result's `out` is what the run added.
RunResult runWithStandardOutput(const std::string& program, const std::vector<std::string>& args, StandardOutput kind,
                                const std::string& file, RunOptions options = {});
// Options for a run under exactly `variables` (besides the sanitizers' options), as
// `env -i NAME=value ... program` runs it: a scheduler's job, with no locale at all.
RunOptions onlyEnvironment(std::map<std::string, std::string> variables);

// `text` with every occurrence of each mark ("{in}") replaced by its text (a path).
std::string replaceMarks(std::string text, const std::map<std::string, std::string>& marks);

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
