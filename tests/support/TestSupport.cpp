// SPDX-License-Identifier: Apache-2.0
#include "support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

// Gives tests their files, directories and child processes. A run builds its arguments and
// environment, forks, sets the child up between fork and exec, and then polls both output pipes
// until they close, sending a requested signal or killing a hung child on the way. Only after that
// is the child waited for and its end judged. The FIFO and standard output variants wrap this one
// run, and the text helpers at the end prepare expected messages or take reported ones apart.
extern char** environ;

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("conv-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::error_code ec;
        // False means the name already exists or cannot be made; either way another random name is
        // tried, up to 100 times.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw for a file system error, which would end the
    // test program if it left a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream ss;
    // An empty file only sets the fail flag of `ss`, and the result is an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string programPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    return std::string(PROGRAM_DIR) + "/" + program;
}

std::string sourceRoot() { return SOURCE_ROOT; }

namespace {

// Whether a thread of process `pid` waits in a write to a pipe (its standard output, the
// one pipe it writes that is not read).
bool waitsToWrite(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    // If the process is already gone, the error code leaves an empty range and the answer is
    // false.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream wchan(task.path() / "wchan");
        std::string where;
        std::getline(wchan, where);
        // The wchan entry names the kernel function a thread sleeps in, so a thread blocked on a
        // full pipe is told from one that is merely busy.
        if (where.find("pipe_write") != std::string::npos) return true;
    }
    return false;
}

void drain(int fd, std::string& into, bool& open) {
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        open = false;
    }
}

}  // namespace

bool unprivilegedCanRun(const std::string& program, const std::vector<std::string>& readable) {
    if (::geteuid() != 0) return true;
    const std::string path = programPath(program);
    // The user is changed in a child because a process that has given up root this way cannot take
    // it back. Exit status 2 means the change failed and 1 that a file is out of reach; the caller
    // sees false for both.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The user goes last: without root the groups could no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(2);
        if (::access(path.c_str(), X_OK) != 0) _exit(1);
        for (const std::string& file : readable)
            if (::access(file.c_str(), R_OK) != 0) _exit(1);
        _exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
    std::string path = programPath(program);
    std::vector<std::string> argStrings;
    // `argStrings` owns the characters that `argv` points to, so it must not change once the
    // pointers are taken.
    argStrings.push_back(path);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Environment for the child: ours, less the removed names, plus the set ones.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        // Under emptyEnvironment only the sanitizers' options stay: they change nothing
        // the program does.
        if (options.emptyEnvironment && entry.find("SAN_OPTIONS=") == std::string::npos) continue;
        auto eq = entry.find('=');
        // Only the first "=" divides, so "A=b=c" sets A to "b=c".
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Removal comes before setting, so a name in both lists ends up set.
    for (const auto& name : options.unsetEnv) env.erase(name);
    for (const auto& [k, v] : options.setEnv) env[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2], inPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0 || ::pipe(inPipe) != 0) throw std::runtime_error("pipe failed");
    // The smallest pipe there is: a little output fills it.
    const int outputRoom = options.signalWhenOutputFull ? ::fcntl(outPipe[0], F_SETPIPE_SZ, 4096) : 0;
    if (outputRoom < 0) throw std::runtime_error("the pipe's size cannot be set");

    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        if (!options.standardOutputFile.empty()) {
            const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (options.appendStandardOutput ? O_APPEND : 0);
            const int fd = ::open(options.standardOutputFile.c_str(), flags, 0644);
            // The seek puts the first write after the earlier bytes. Descriptor 1 shares this
            // offset, and as a duplicate it does not inherit the close-on-exec flag.
            if (fd < 0 || ::lseek(fd, 0, SEEK_END) < 0 || ::dup2(fd, 1) < 0) _exit(127);
            ::close(fd);
        }
        // The output file is already open here, so a relative name for it counts from the test's
        // directory, while a relative program path counts from the new one.
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) _exit(127);
        // An ignored signal stays ignored across exec, so the program sees the failed write
        // instead of being stopped.
        if (options.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        // This follows the opening of the output file and the change of directory, which therefore
        // still happen with the rights of the tests.
        if (options.unprivileged && ::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(127);
        }
        ::execve(path.c_str(), argv.data(), envp.data());
        // Reached only when exec fails; the failed steps above end with the same status.
        _exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (!options.standardInput.empty()) {
        ssize_t ignored = ::write(inPipe[1], options.standardInput.data(), options.standardInput.size());
        (void)ignored;
    }
    ::close(inPipe[1]);

    RunResult result;
    bool outOpen = true, errOpen = true;
    // Without a signal to send this starts as true, which turns off both waits below.
    bool signalled = options.signal == 0;
    bool killed = false;
    const auto started = std::chrono::steady_clock::now();
    while (outOpen || errOpen) {
        // Standard output is left unread while the child is to fill it.
        const bool holdOutput = !signalled && options.signalWhenOutputFull && errOpen;
        // Poll skips a negative descriptor, and the limit of 20 milliseconds brings the signal and
        // timeout checks round even when the child is silent.
        pollfd fds[2] = {{holdOutput ? -1 : outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, 20);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (holdOutput) {
            int waiting = 0;
            // A full pipe is not the only sign. With 3000 bytes waiting in a pipe of 4096, a write
            // of 2000 blocks as a whole and the count stays at 3000, so the child's threads are
            // looked at as well.
            if (::ioctl(outPipe[0], FIONREAD, &waiting) == 0 && waiting > 0 &&
                (waiting >= outputRoom || waitsToWrite(pid))) {
                ::kill(pid, options.signal);
                signalled = true;
            }
        } else if (!signalled && !options.signalWhenOutputFull) {
            std::error_code error;
            const auto size = std::filesystem::file_size(options.signalWhenFile, error);
            // A file that does not exist yet gives an error here and is looked for again in the
            // next round.
            if (!error && size >= options.signalAtBytes) {
                ::kill(pid, options.signal);
                signalled = true;
            }
        }
        if (!killed && std::chrono::steady_clock::now() - started > std::chrono::seconds(options.timeoutSeconds)) {
            ::kill(pid, SIGKILL);
            // The loop goes on until the pipes close. The flag keeps the kill from being repeated
            // and from being reported below as a second failure.
            killed = true;
            ADD_FAILURE() << path << " did not end within " << options.timeoutSeconds << " seconds";
        }
        if (ready == 0) continue;
        // A hang-up must lead to a read too: when the child ends with nothing left to read, that
        // read returns 0 and closes this side of the loop.
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) drain(outPipe[0], result.out, outOpen);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) drain(errPipe[0], result.err, errOpen);
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (!killed) {
        ADD_FAILURE() << path << " was stopped by signal " << WTERMSIG(status) << "\nstderr:\n" << result.err;
    }
    // Looked for whatever the exit status is, since a "runtime error:" report need not stop the
    // program.
    if (result.err.find("AddressSanitizer") != std::string::npos ||
        result.err.find("LeakSanitizer") != std::string::npos ||
        result.err.find("runtime error:") != std::string::npos) {
        ADD_FAILURE() << path << " reported a sanitizer finding:\n" << result.err;
    }
    return result;
}

RunResult runIntoFifo(const std::string& program, const std::vector<std::string>& args, const std::string& fifo,
                      const std::function<void()>& whileWriting, std::string& written) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + fifo);
    std::thread reader([&] {
        // Opening waits for the program to open its output.
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char buffer[65536];
        bool first = true;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written.append(buffer, static_cast<std::size_t>(n));
            // Runs on the reader's thread between two reads, so nothing more is taken from the
            // FIFO until it returns.
            if (first) whileWriting();
            first = false;
        }
        ::close(fd);
    });
    RunResult result = runProgram(program, args);
    // A program that ended without opening its output leaves the reader waiting for it.
    const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // The brief opening lets a reader still waiting go on, and the close gives it the end of the
    // file. If the reader has already finished, the opening fails at once and there is nothing to
    // close.
    if (release >= 0) ::close(release);
    // `written` belongs to the reader until this point; after it the text is complete.
    reader.join();
    return result;
}

const char* describe(StandardOutput kind) {
    switch (kind) {
        case StandardOutput::Pipe: return "into a pipe";
        case StandardOutput::FileAtItsEnd: return "into a file, after its earlier bytes";
        case StandardOutput::AppendedFile: return "into a file opened for appending";
    }
    return "";
}

RunResult runWithStandardOutput(const std::string& program, const std::vector<std::string>& args, StandardOutput kind,
                                const std::string& file, RunOptions options) {
    if (kind == StandardOutput::Pipe) return runProgram(program, args, options);
    const std::string earlier = "earlier bytes\n";
    // Writing empties the file first, so output from a previous run with the same name is gone.
    writeFile(file, earlier);
    options.standardOutputFile = file;
    options.appendStandardOutput = kind == StandardOutput::AppendedFile;
    RunResult result = runProgram(program, args, options);
    const std::string written = readFile(file);
    EXPECT_EQ(written.substr(0, earlier.size()), earlier) << "the bytes before the run are kept";
    // Nothing came through the pipe, so the output is cut from the file: the 14 earlier bytes
    // followed by "abc" give "abc".
    result.out = written.size() >= earlier.size() ? written.substr(earlier.size()) : written;
    return result;
}

RunOptions onlyEnvironment(std::map<std::string, std::string> variables) {
    RunOptions options;
    options.emptyEnvironment = true;
    options.setEnv = std::move(variables);
    return options;
}

std::string replaceMarks(std::string text, const std::map<std::string, std::string>& marks) {
    // Marks are handled in the map's order, and each search resumes behind the inserted text, so a
    // replacement that contains its own mark does not loop.
    for (const auto& [mark, replacement] : marks)
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + replacement.size()))
            text.replace(at, mark.size(), replacement);
    return text;
}

std::string withoutLocation(const std::string& err) {
    std::string kept;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Location - ", 0) == 0) continue;
        kept += line;
        // Every kept line gets a line end, even a last one that had none.
        kept += '\n';
    }
    return kept;
}

std::vector<std::string> locationLines(const std::string& err) {
    std::vector<std::string> found;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Location - ", 0) == 0) found.push_back(line);
    return found;
}

std::string loadFailureReport(const std::string& path, const std::string& reason, const std::string& source, int line,
                              int position) {
    std::string report = "Parsing Error of " + path + "\n\nReason : \n" + reason + "\n";
    if (!source.empty()) report += "Source Text : \n" + source + "\n";
    return report + "File URL : \n" + path + "\nPosition in file = 0\nLine             = " + std::to_string(line) +
           "\nPosition in line = " + std::to_string(position) + "\n\n";
}

}  // namespace testing_support
