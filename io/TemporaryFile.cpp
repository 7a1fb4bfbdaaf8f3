// SPDX-License-Identifier: Apache-2.0
#include "io/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace {

// The temporary name of a file for `leaf` in `directory`, with `suffix` for its last
// characters; it begins with a dot so that the directory loops skip it.
std::string temporaryName(const std::string& directory, const std::string& leaf, const std::string& suffix) {
    std::string name = directory;
    if (!name.empty() && name.back() != '/') name += '/';
    return name + "." + leaf + "." + suffix;
}

std::string randomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[pick(random)];
    return suffix;
}

// What an open of O_TMPFILE or a link of an unnamed file fails with where the file
// system or the system does not offer it.
bool notOffered(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
bool cannotLink(int error) { return error == ENOENT || error == EPERM; }

}  // namespace

TemporaryFile::~TemporaryFile() { removeName(); }

void TemporaryFile::removeName() noexcept {
    if (name_.empty()) return;
    const int error = errno;
    ::unlink(name_.c_str());
    name_.clear();
    errno = error;
}

bool TemporaryFile::open(const std::string& directory, const std::string& leaf) {
    directory_ = directory.empty() ? std::string(".") : directory;
    leaf_ = leaf;
    file_ = FileDescriptor(::open(directory_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file_.isOpen()) return true;
    if (!notOffered(errno)) return false;
    std::string name = temporaryName(directory_, leaf_, "XXXXXX");
    file_ = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (!file_.isOpen()) return false;
    name_ = std::move(name);
    return true;
}

bool TemporaryFile::linkUnnamed(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    // Without /proc the descriptor itself, where the system allows that.
    return ::linkat(file_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool TemporaryFile::linkAs(const std::string& target) {
    if (!name_.empty()) return replace(target);
    if (!linkUnnamed(target)) {
        if (errno == EEXIST || cannotLink(errno)) return replace(target);
        return false;
    }
    if (!file_.close()) {
        // Its last bytes may be lost: the file must not pass for complete.
        const int error = errno;
        ::unlink(target.c_str());
        errno = error;
        return false;
    }
    return true;
}

bool TemporaryFile::nameIt() {
    // A name another file has is tried again with other letters.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(directory_, leaf_, randomSuffix());
        if (linkUnnamed(name)) {
            name_ = std::move(name);
            return true;
        }
        if (cannotLink(errno)) return moveToNamedFile();
        if (errno != EEXIST) return false;
    }
    return false;
}

bool TemporaryFile::moveToNamedFile() {
    struct stat info {};
    if (::fstat(file_.get(), &info) != 0) return false;
    std::string name = temporaryName(directory_, leaf_, "XXXXXX");
    FileDescriptor named(::mkostemp(name.data(), O_CLOEXEC));
    if (!named.isOpen()) return false;
    name_ = std::move(name);
    if (::fchmod(named.get(), info.st_mode & 07777) != 0 || !copyContent(file_.get(), named.get())) {
        removeName();
        return false;
    }
    file_ = std::move(named);
    return true;
}

bool TemporaryFile::replace(const std::string& target) {
    if (name_.empty() && !nameIt()) return false;
    if (!file_.close() || ::rename(name_.c_str(), target.c_str()) != 0) {
        removeName();
        return false;
    }
    name_.clear();
    return true;
}
