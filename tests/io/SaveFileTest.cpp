// SPDX-License-Identifier: Apache-2.0
// The ways a save fails: each is reported by commit() with the system's error, a reason
// that names the path and the status the XML layer reports, and each leaves the target
// as it was and nothing beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "failure/ComError.h"
#include "io/SaveFile.h"
#include "support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Lists the names in a directory, sorted because the iterator promises no order. The tests compare
// the whole list, so a temporary file left beside the target would show.
std::vector<std::string> entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file-size limit for the process while it lives, as on a disk that fills: a write
// past it fails with EFBIG (SIGXFSZ ignored meanwhile).
class FileSizeLimit {
public:
    // Lowers the soft limit alone. The hard limit stays as it was, so the destructor may raise the
    // soft one again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // Done before the limit is lowered: by default SIGXFSZ ends the process, and the test
        // needs the write to return an error instead.
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Goes back in the opposite order, so the signal is still ignored as long as the low limit
    // holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the limit and the signal handler a second time, possibly in the middle
    // of another limit's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    sighandler_t previous_ = SIG_DFL;
};

// TMPDIR set for one test, as it was again after it.
class TemporaryDirectoryVariable {
public:
    explicit TemporaryDirectoryVariable(const std::string& value) {
        // The old value is copied into a string at once, since the setenv that follows may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TMPDIR")) before_ = old;
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    // A variable that was not set is removed again rather than left empty, which a program could
    // take for a value.
    ~TemporaryDirectoryVariable() {
        if (before_)
            ::setenv("TMPDIR", before_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryDirectoryVariable(const TemporaryDirectoryVariable&) = delete;
    TemporaryDirectoryVariable& operator=(const TemporaryDirectoryVariable&) = delete;

private:
    std::optional<std::string> before_;
};

// Neither opening nor writing throws: whatever goes wrong is kept by the SaveFile until commit()
// returns it. The rows share one directory and run in order, with the expected contents checked
// once after all of them.
TEST(SaveFile, EachFailureIsReportedByTheCommitAndLeavesTheTargetAsItWas) {
    struct Case {
        const char* what;
        std::string target;               // relative to the test's directory
        // Empty for rows whose target is unusable from the start; the loop tests it before
        // calling, as an empty std::function throws when called.
        std::function<void()> meanwhile;  // between opening and committing
        HRESULT status;
        // The errno of the failed call, or 0 where the path is refused without an error of the
        // system, as for "kept/", which ends without a file name.
        int number;
        std::string reason;  // after "Cannot save to <path>: "
    };
    TempDir dir;
    std::filesystem::create_directory(dir / "kept");
    writeFile(dir / "kept/inside", "kept");
    std::filesystem::create_directory(dir / "vanishing");
    const std::vector<Case> cases = {
        {"a missing directory", "missing/out.xml", {}, status::kPathNotFound, ENOENT, "No such file or directory"},
        {"a path without a file name", "kept/", {}, status::kInvalidArgument, 0, "no file name"},
        {"a directory where the file would be", "kept", {}, status::kFail, EISDIR, "Is a directory"},
        {"a directory that goes before the commit", "vanishing/out.xml",
         [&] { std::filesystem::remove_all(dir / "vanishing"); }, status::kPathNotFound, ENOENT,
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / c.target;
        SaveFile file(path, SaveFile::Links::Follow);
        file.write("content");
        // The content is already written when the directory goes, so this row fails at the commit
        // and not at the opening.
        if (c.meanwhile) c.meanwhile();
        const IoResult<> committed = file.commit();
        ASSERT_FALSE(committed);
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(committed.error().status, c.status);
        EXPECT_EQ(committed.error().number, c.number);
        EXPECT_EQ(committed.error().reason, "Cannot save to " + path + ": " + c.reason);
        EXPECT_FALSE(file.rewind()) << "nothing is at hand after a failure";
    }
    // The last row removed "vanishing" itself, and "missing" was not created by the attempt to
    // save into it. That leaves "kept", with its file untouched.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"kept"});
    EXPECT_EQ(entries(dir / "kept"), std::vector<std::string>{"inside"});
    EXPECT_EQ(readFile(dir / "kept/inside"), "kept");
}

TEST(SaveFile, AWriteThatFailsIsAWriteFaultAndTheFileStaysAsItWas) {
    TempDir dir;
    writeFile(dir / "out.xml", "previous");
    SaveFile file(dir / "out.xml", SaveFile::Links::Follow);
    {
        // The limit ends with this block, before the commit. The error reported later is therefore
        // the one remembered from the write, not a new one: 8192 bytes do not fit into 4096.
        const FileSizeLimit limit(4096);
        file.write(std::string(8192, 'x'));
    }
    EXPECT_FALSE(file.ok());
    // The limit is gone and this write could succeed on its own. It must not hide the earlier
    // loss, so the commit below still reports EFBIG.
    file.write("dropped after the failure");
    const IoResult<> committed = file.commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().status, status::kWriteFault);
    EXPECT_EQ(committed.error().number, EFBIG);
    EXPECT_EQ(committed.error().reason, "Cannot save to " + (dir / "out.xml") + ": " + std::strerror(EFBIG));
    EXPECT_EQ(readFile(dir / "out.xml"), "previous");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.xml"});
}

// The second commit is refused with a reason of its own, and no errno is checked because no system
// call has to fail. What was written in between does not reach the target, which keeps "first".
TEST(SaveFile, AFileIsCommittedOnce) {
    TempDir dir;
    SaveFile file(dir / "out.xml", SaveFile::Links::Follow);
    file.write("first");
    ASSERT_TRUE(file.commit());
    file.write("second");
    const IoResult<> again = file.commit();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().status, status::kFail);
    EXPECT_EQ(again.error().reason, "Cannot save to " + (dir / "out.xml") + ": it is saved already");
    EXPECT_EQ(readFile(dir / "out.xml"), "first");
}

// The content for a device waits in the temporary directory: one that cannot hold it is
// named in the failure, with where its name came from.
TEST(SaveFile, ATemporaryDirectoryThatCannotHoldTheContentIsNamed) {
    if (!std::filesystem::is_character_file("/dev/null")) GTEST_SKIP() << "no /dev/null";
    TempDir dir;
    const std::string missing = dir / "no-tmp";
    // Set before the SaveFile is made, since the temporary file is wanted at its construction:
    // ok() is false before anything is written.
    const TemporaryDirectoryVariable tmp(missing);
    SaveFile file("/dev/null", SaveFile::Links::Follow);
    EXPECT_FALSE(file.ok()) << "reported at once by ok(), by the commit to the user";
    file.write("content");
    const IoResult<> committed = file.commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().status, status::kFail);
    EXPECT_EQ(committed.error().number, ENOENT);
    EXPECT_EQ(committed.error().reason, "Cannot save to /dev/null: no temporary file can be made in the directory " +
                                            missing + " (TMPDIR): No such file or directory");
    // The device must still be one afterwards: a save that replaced its target by name would have
    // put an ordinary file in its place.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
