// SPDX-License-Identifier: Apache-2.0
#include "common/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// New files get the permissions a plain create with 0644 would give them.
mode_t newFileMode() {
    // The mask is read once: the programs never change it, and reading it means setting it.
    static const mode_t mode = [] {
        // umask tells the old mask only by setting a new one, so the old one is put back at once.
        // A mask of 0027 turns 0644 into 0640.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0644 & ~mask);
    }();
    return mode;
}

HRESULT openStatus(int error, HRESULT otherwise) {
    return error == ENOENT ? status::kPathNotFound : error == EACCES ? status::kAccessDenied : otherwise;
}

// write may take fewer bytes than asked, so the rest is offered again until nothing is left. On
// false, errno still holds the cause for the caller's message.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A named temporary file in `directory`, beginning with a dot so that the directory
// loops skip it; `name` receives its name.
FileDescriptor namedTemporary(const std::filesystem::path& directory, const std::string& leaf, std::string& name) {
    name = (directory / ("." + leaf + ".XXXXXX")).string();
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    // mkostemp fills in the name in place; after a failure it is emptied, so that the destructor
    // has nothing to unlink.
    if (!file.isOpen()) name.clear();
    return file;
}

}  // namespace

SaveFile::SaveFile(const std::string& path, Links links) : path_(path) { open(links); }

SaveFile::~SaveFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void SaveFile::fail(HRESULT code, int systemError) {
    failWith(code, "Cannot save to " + path_ + ": " + std::strerror(systemError));
}

void SaveFile::failWith(HRESULT code, const std::string& why) {
    // The first failure is kept, since a later one may be just its consequence and would hide the
    // cause.
    if (ok()) failure_ = ComError(code, kXmlLayerSource, why);
}

void SaveFile::open(Links links) {
    const std::filesystem::path target(path_);
    directory_ = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // Through a symbolic link the file it points to is replaced, not the link, unless
    // the link is to be replaced itself.
    struct stat entry {};
    const bool entryExists = ::lstat(path_.c_str(), &entry) == 0;
    const bool isLink = entryExists && S_ISLNK(entry.st_mode);
    std::filesystem::path written = target;
    if (isLink && links == Links::Follow) {
        std::error_code linkError;
        std::filesystem::path resolved = std::filesystem::canonical(target, linkError);
        // A link to a missing file cannot be resolved, so the link's own path stays the target:
        // exists is then false, linkat finds the name taken, and renameCopy renames over the link.
        if (!linkError) written = resolved;
    }
    written_ = written.string();
    const std::filesystem::path writtenDir =
        written.has_parent_path() ? written.parent_path() : std::filesystem::path(".");
    const std::string leaf = written.filename().string();
    if (leaf.empty()) return failWith(status::kInvalidArgument, "Cannot save to " + path_ + ": no file name");

    struct stat existing = entry;
    // A link that is to be replaced counts as not existing, so neither the type nor the
    // permissions of its target matter. For a link that is followed, stat puts the target's data
    // into existing.
    const bool exists =
        links == Links::Replace || !isLink ? entryExists && !isLink : ::stat(path_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        // The content waits in the temporary directory until it is copied into the
        // special file.
        kind_ = Kind::ThroughCopy;
        const char* tmp = std::getenv("TMPDIR");
        const std::string tmpDir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        file_ = FileDescriptor(::open(tmpDir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (file_.isOpen()) return;
        std::string name;
        file_ = namedTemporary(tmpDir, "save", name);
        if (!file_.isOpen()) return fail(status::kFail, errno);
        ::unlink(name.c_str());
        // The open descriptor keeps the content reachable without a name, and temporary_ stays
        // empty, so nothing is left to remove later.
        return;
    }
    if (!exists) {
        file_ = FileDescriptor(::open(writtenDir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644));
        if (file_.isOpen()) {
            kind_ = Kind::Unnamed;
            return;
        }
        // Only these errors lead on to a named file. Others, such as a missing directory or one
        // without write permission, end the attempt here.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(openStatus(errno, status::kWriteFault), errno);
    }
    // No unnamed files on this file system, or a file to replace.
    kind_ = Kind::Named;
    file_ = namedTemporary(writtenDir, leaf, temporary_);
    if (!file_.isOpen()) return fail(openStatus(errno, status::kFail), errno);
    // The file that replaces an existing one keeps its permissions.
    const mode_t mode = exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : newFileMode();
    // mkostemp creates the file with mode 0600, so the wanted permissions have to be set
    // explicitly; an existing file with 0640 passes on 0640.
    static_cast<void>(::fchmod(file_.get(), mode));
}

void SaveFile::write(std::string_view bytes) {
    // After a failure further bytes are dropped silently, so a caller can go on writing and learn
    // the reason from commit.
    if (!ok() || committed_) return;
    if (!writeAll(file_.get(), bytes.data(), bytes.size())) fail(status::kWriteFault, errno);
}

// This moves the offset that write uses too: bytes written right after it would go over the start
// of the content.
bool SaveFile::rewind() { return ok() && ::lseek(file_.get(), 0, SEEK_SET) == 0; }

bool SaveFile::commit(ComError* error) {
    if (committed_) failWith(status::kFail, "Cannot save to " + path_ + ": it is saved already");
    bool done = false;
    if (ok()) {
        switch (kind_) {
            case Kind::Unnamed: done = commitUnnamed(); break;
            case Kind::Named: done = commitNamed(); break;
            case Kind::ThroughCopy: {
                // The special file is opened in place, without O_CREAT, because a rename would put
                // a regular file where the device or FIFO was.
                FileDescriptor target(::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
                if (!target.isOpen()) {
                    fail(openStatus(errno, status::kFail), errno);
                    break;
                }
                if (!copyInto(target.get()) || !target.close()) {
                    fail(status::kWriteFault, errno);
                    break;
                }
                done = true;
                break;
            }
        }
    }
    // Set after a failure too, so there is one attempt per object. A named temporary file that did
    // not get its final name is removed by the destructor.
    committed_ = true;
    file_.reset();
    if (!done && error) *error = failure_;
    return done;
}

bool SaveFile::commitUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    // Gives the unnamed file its name. AT_SYMLINK_FOLLOW makes the link lead to the open file
    // instead of the /proc entry, and linkat does not replace an existing name but fails with
    // EEXIST.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, written_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        // No /proc, or a file of that name appeared meanwhile: the content goes through
        // a named temporary file and a rename instead.
        if (errno == ENOENT || errno == EEXIST) return renameCopy();
        fail(openStatus(errno, status::kWriteFault), errno);
        return false;
    }
    // The file already has its final name here, so a failed close has to take that name away
    // again.
    if (!file_.close()) {
        fail(status::kWriteFault, errno);
        ::unlink(written_.c_str());
        return false;
    }
    return true;
}

bool SaveFile::commitNamed() {
    // Closed before the rename, so that an error reported only at close leaves the old file in
    // place.
    if (!file_.close()) {
        fail(status::kWriteFault, errno);
        return false;
    }
    if (::rename(temporary_.c_str(), written_.c_str()) != 0) {
        fail(errno == EACCES ? status::kAccessDenied : status::kFail, errno);
        return false;
    }
    // The temporary name no longer exists after the rename; emptying it keeps the destructor from
    // unlinking that path.
    temporary_.clear();
    return true;
}

bool SaveFile::renameCopy() {
    const std::filesystem::path written(written_);
    FileDescriptor copy = namedTemporary(written.has_parent_path() ? written.parent_path() : ".",
                                         written.filename().string(), temporary_);
    if (!copy.isOpen()) {
        fail(openStatus(errno, status::kFail), errno);
        return false;
    }
    static_cast<void>(::fchmod(copy.get(), newFileMode()));
    if (!copyInto(copy.get())) {
        fail(status::kWriteFault, errno);
        return false;
    }
    // commitNamed closes file_ and renames temporary_, so the copy has to take the place of the
    // unnamed file first.
    file_ = std::move(copy);
    return commitNamed();
}

bool SaveFile::copyInto(int target) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::unique_ptr<char[]> block = std::make_unique<char[]>(kBlock);
    // pread takes its own position, so the copy starts at the first byte wherever writing or
    // rewind left the descriptor's offset. With blocks of 1 MiB, a file of 2.5 MiB usually takes
    // three reads, and a fourth that returns 0 ends the loop.
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(file_.get(), block.get(), kBlock, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!writeAll(target, block.get(), static_cast<std::size_t>(n))) return false;
        at += n;
    }
}
