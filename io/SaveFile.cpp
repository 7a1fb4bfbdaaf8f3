// SPDX-License-Identifier: Apache-2.0
#include "io/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "io/Paths.h"

namespace {

// New files get the permissions a plain create with 0644 would give them.
// The process's file mode creation mask, read where the system shows it: asking umask()
// means setting it for an instant, in which a file another thread creates would get no
// mask at all.
mode_t currentMask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t newFileMode() {
    // The mask is read once: the programs never change it.
    static const mode_t mode = static_cast<mode_t>(0644 & ~currentMask());
    return mode;
}

HRESULT openStatus(int error, HRESULT otherwise) {
    return error == ENOENT ? status::kPathNotFound : error == EACCES ? status::kAccessDenied : otherwise;
}

}  // namespace

SaveFile::SaveFile(const std::string& path, Links links) : path_(path) { open(links); }

SaveFile::~SaveFile() = default;

void SaveFile::fail(HRESULT code, int systemError) {
    failWith(code, systemError, "Cannot save to " + path_ + ": " + std::strerror(systemError));
}

void SaveFile::failWith(HRESULT code, int systemError, const std::string& why) {
    if (failed_) return;
    failed_ = true;
    failure_ = IoError{systemError, why, code};
}

void SaveFile::open(Links links) {
    const std::filesystem::path target(path_);
    directory_ = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // A path the user named may be one of the process's own descriptors (/dev/stdout):
    // the file it refers to is written through it, never opened anew or replaced.
    if (links == Links::Follow) {
        const int own = ownDescriptorNamedBy(path_);
        if (own >= 0) return openThroughCopy(own);
    }
    // Through a symbolic link the file it points to is replaced, not the link, unless
    // the link is to be replaced itself.
    struct stat entry {};
    const bool entryExists = ::lstat(path_.c_str(), &entry) == 0;
    const bool isLink = entryExists && S_ISLNK(entry.st_mode);
    std::filesystem::path written = target;
    if (isLink && links == Links::Follow) {
        std::error_code linkError;
        std::filesystem::path resolved = std::filesystem::canonical(target, linkError);
        if (!linkError) written = resolved;
    }
    written_ = written.string();
    const std::filesystem::path writtenDir =
        written.has_parent_path() ? written.parent_path() : std::filesystem::path(".");
    const std::string leaf = written.filename().string();
    if (leaf.empty()) return failWith(status::kInvalidArgument, 0, "Cannot save to " + path_ + ": no file name");

    struct stat existing = entry;
    const bool exists =
        links == Links::Replace || !isLink ? entryExists && !isLink : ::stat(path_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return openThroughCopy(-1);
    kind_ = exists ? Kind::Replace : Kind::Create;
    if (IoResult<> opened = temporary_.open(writtenDir.string(), leaf); !opened) {
        const int error = opened.error().number;
        return fail(openStatus(error, exists ? status::kFail : status::kWriteFault), error);
    }
    // The file that replaces an existing one keeps its permissions.
    const mode_t mode = exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : newFileMode();
    static_cast<void>(::fchmod(temporary_.descriptor(), mode));
}

void SaveFile::openThroughCopy(int own) {
    kind_ = Kind::ThroughCopy;
    if (own >= 0) {
        special_ = FileDescriptor(::fcntl(own, F_DUPFD_CLOEXEC, 0));
        if (!special_.isOpen()) return fail(status::kFail, errno);
    }
    // The content waits in the temporary directory until it is copied into the special
    // file.
    const TemporaryDirectory tmp = temporaryDirectory();
    copy_ = anonymousFile(tmp);
    if (!copy_.isOpen()) {
        const int error = errno;
        return failWith(status::kFail, error,
                        "Cannot save to " + path_ + ": no temporary file can be made in the directory " + tmp.path +
                            (tmp.fromEnvironment ? " (TMPDIR)" : "") + ": " + std::strerror(error));
    }
}

void SaveFile::write(std::string_view bytes) {
    if (!ok() || committed_) return;
    if (IoResult<> written = writeAll(descriptor(), bytes); !written) fail(status::kWriteFault, written.error().number);
}

IoResult<> SaveFile::rewind() {
    if (!ok()) return failure_;
    if (::lseek(descriptor(), 0, SEEK_SET) != 0) return ioError(errno);
    return {};
}

IoResult<> SaveFile::commit() {
    if (committed_) failWith(status::kFail, 0, "Cannot save to " + path_ + ": it is saved already");
    if (ok()) {
        switch (kind_) {
            case Kind::Create:
                if (IoResult<> linked = temporary_.linkAs(written_); !linked) {
                    const int error = linked.error().number;
                    fail(openStatus(error, status::kWriteFault), error);
                }
                break;
            case Kind::Replace:
                if (IoResult<> replaced = temporary_.replace(written_); !replaced) {
                    const int error = replaced.error().number;
                    fail(error == EACCES ? status::kAccessDenied : status::kFail, error);
                }
                break;
            case Kind::ThroughCopy: static_cast<void>(commitThroughCopy()); break;
        }
    }
    committed_ = true;
    copy_.reset();
    special_.reset();
    if (!ok()) return failure_;
    return {};
}

bool SaveFile::commitThroughCopy() {
    FileDescriptor opened;
    if (!special_.isOpen()) {
        // Not emptied on opening: a device or a pipe has nothing to cut.
        opened = FileDescriptor(::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!opened.isOpen()) {
            fail(openStatus(errno, status::kFail), errno);
            return false;
        }
    }
    FileDescriptor& target = special_.isOpen() ? special_ : opened;
    IoResult<> copied = copyContent(copy_.get(), target.get());
    if (copied) copied = target.close();
    if (!copied) {
        fail(status::kWriteFault, copied.error().number);
        return false;
    }
    return true;
}
