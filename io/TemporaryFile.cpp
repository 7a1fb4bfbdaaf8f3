// SPDX-License-Identifier: Apache-2.0
#include "io/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace {

// The temporary name of a file for `leaf` in `directory`, with `suffix` for its last
// characters; it begins with a dot so that the directory loops skip it.
std::string temporaryName(const std::string& directory, const std::string& leaf, const std::string& suffix) {
    std::string name = directory;
    if (!name.empty() && name.back() != '/') name += '/';
    return name + "." + leaf + "." + suffix;
}

// Makes the six characters that nameIt() puts where mkostemp() would fill in its own, since a link
// needs a finished name.
std::string randomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    // Both bounds are inclusive and sizeof counts the terminating NUL: 63 - 2 gives 61, the index
    // of the final '9'.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[pick(random)];
    return suffix;
}

// What an open of O_TMPFILE or a link of an unnamed file fails with where the file
// system or the system does not offer it.
bool notOffered(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
// ENOENT gets here only after linkUnnamed() has tried both of its ways, so it does not merely mean
// that /proc is absent.
bool cannotLink(int error) { return error == ENOENT || error == EPERM; }

}  // namespace

TemporaryDirectory temporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    const bool fromEnvironment = tmp != nullptr && *tmp != '\0';
    return TemporaryDirectory{fromEnvironment ? tmp : "/tmp", fromEnvironment};
}

FileDescriptor anonymousFile(const TemporaryDirectory& directory) {
    FileDescriptor file(::open(directory.path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file.isOpen()) return file;
    std::string name = temporaryName(directory.path, "held", "XXXXXX");
    file = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    // Unlinking happens only after a successful create, so a failed mkostemp() leaves its errno
    // for the caller to report.
    if (file.isOpen()) ::unlink(name.c_str());
    return file;
}

TemporaryFile::~TemporaryFile() { removeName(); }

void TemporaryFile::removeName() noexcept {
    if (name_.empty()) return;
    // unlink() may set errno, and this also runs from the destructor, where a caller may still be
    // about to read the error of an earlier call.
    const int error = errno;
    ::unlink(name_.c_str());
    name_.clear();
    errno = error;
}

IoResult<> TemporaryFile::open(const std::string& directory, const std::string& leaf) {
    directory_ = directory.empty() ? std::string(".") : directory;
    leaf_ = leaf;
    file_ = FileDescriptor(::open(directory_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file_.isOpen()) return {};
    // Any other error, such as EACCES, is a real failure and is returned without trying a named
    // file.
    if (!notOffered(errno)) return ioError(errno);
    std::string name = temporaryName(directory_, leaf_, "XXXXXX");
    file_ = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (!file_.isOpen()) return ioError(errno);
    // Set only once the file exists, so removeName() cannot unlink a name this object did not
    // create.
    name_ = std::move(name);
    return {};
}

IoResult<> TemporaryFile::linkUnnamed(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    // The /proc entry is a symbolic link, so without AT_SYMLINK_FOLLOW the link itself would be
    // linked instead of the open file. An existing `name` is never overwritten: that gives EEXIST.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
    if (errno != ENOENT) return ioError(errno);
    // Without /proc the descriptor itself, where the system allows that.
    if (::linkat(file_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0) return ioError(errno);
    return {};
}

IoResult<> TemporaryFile::linkAs(const std::string& target) {
    if (!name_.empty()) return replace(target);
    if (IoResult<> linked = linkUnnamed(target); !linked) {
        const int error = linked.error().number;
        // In both cases replace() goes through nameIt(), which links under a temporary name or,
        // when linking is impossible, copies into a named file; the rename then works whether or
        // not the target exists.
        if (error == EEXIST || cannotLink(error)) return replace(target);
        return linked;
    }
    if (IoResult<> closed = file_.close(); !closed) {
        // Its last bytes may be lost: the file must not pass for complete.
        ::unlink(target.c_str());
        return closed;
    }
    return {};
}

IoResult<> TemporaryFile::nameIt() {
    // A name another file has is tried again with other letters.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(directory_, leaf_, randomSuffix());
        IoResult<> linked = linkUnnamed(name);
        if (linked) {
            name_ = std::move(name);
            return {};
        }
        if (cannotLink(linked.error().number)) return moveToNamedFile();
        if (linked.error().number != EEXIST) return linked;
    }
    return ioError(EEXIST);
}

IoResult<> TemporaryFile::moveToNamedFile() {
    struct stat info {};
    if (::fstat(file_.get(), &info) != 0) return ioError(errno);
    std::string name = temporaryName(directory_, leaf_, "XXXXXX");
    FileDescriptor named(::mkostemp(name.data(), O_CLOEXEC));
    if (!named.isOpen()) return ioError(errno);
    // Recorded before the copy, so that a failure from here on can remove the half-filled file.
    name_ = std::move(name);
    // mkostemp() creates with 0600, so the permissions set earlier on the unnamed file have to be
    // carried over.
    IoResult<> copied = ::fchmod(named.get(), info.st_mode & 07777) == 0 ? copyContent(file_.get(), named.get())
                                                                         : IoResult<>(ioError(errno));
    if (!copied) {
        removeName();
        return copied;
    }
    file_ = std::move(named);
    return {};
}

IoResult<> TemporaryFile::replace(const std::string& target) {
    if (name_.empty()) {
        IoResult<> named = nameIt();
        if (!named) return named;
    }
    // Closing comes before the rename: an error that shows only on close then still leaves the old
    // target in place.
    IoResult<> closed = file_.close();
    if (closed && ::rename(name_.c_str(), target.c_str()) != 0) closed = ioError(errno);
    if (!closed) {
        removeName();
        return closed;
    }
    // The rename has used up the temporary name; clearing it keeps the destructor from unlinking
    // whatever may bear that name later.
    name_.clear();
    return {};
}
