// SPDX-License-Identifier: Apache-2.0
#include "io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "io/TemporaryFile.h"

namespace {

// The failure of a call on `path` that set errno: "<what> <path>: <the system's reason>".
IoError failedCall(const char* what, const std::string& path) {
    const int number = errno;
    return ioError(number, std::string(what) + " " + path + ": " + std::strerror(number));
}

}  // namespace

IoResult<RegularFile> openRegularFile(const std::string& path) {
    // Non-blocking, so that a FIFO without a writer does not hold the run; the flag is
    // taken off again for a regular file, where it means nothing anyway.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) return failedCall("Cannot open", path);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failedCall("Cannot open", path);
    if (S_ISDIR(info.st_mode)) return ioError(EISDIR, "Cannot load " + path + ": it is a directory");
    if (!S_ISREG(info.st_mode))
        return ioError(0, "Cannot load " + path + ": it is not a regular file (a FIFO, a device or a socket)");
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) static_cast<void>(::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK));
    return RegularFile{std::move(file), info.st_size};
}

IoResult<std::string> readWholeFile(int fd, const std::string& path) {
    struct stat info {};
    const std::size_t expected =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    // Read straight into the text: one read call for a file that does not change meanwhile.
    std::string content(expected + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == content.size()) content.resize(content.size() * 2);
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failedCall("Cannot read", path);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    return content;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

IoResult<> replaceRegularFile(const std::string& path, std::string_view content) {
    const auto failed = [&](const char* what, int number) {
        return ioError(number, "Cannot save " + path + ": " + what + ": " + std::strerror(number));
    };
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) return failed("it cannot be found", errno);
    if (!S_ISREG(existing.st_mode)) return ioError(0, "Cannot save " + path + ": it is not a regular file");
    // Through a symbolic link the file it names is replaced, in its own directory: a
    // rename over the link would cut it off from a file shared through it.
    std::string target = path;
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (resolved == nullptr) return failed("the file its link names cannot be found", errno);
        target = resolved.get();
    }
    const std::size_t slash = target.rfind('/');
    // Unnamed until the rename where the file system allows it, so that a run that is
    // killed meanwhile leaves nothing beside the file.
    TemporaryFile file;
    if (IoResult<> opened = file.open(slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1),
                                      target.substr(slash == std::string::npos ? 0 : slash + 1));
        !opened)
        return failed("no temporary file", opened.error().number);
    if (::fchmod(file.descriptor(), existing.st_mode & 07777) != 0) return failed("permissions not kept", errno);
    if (IoResult<> written = writeAll(file.descriptor(), content); !written)
        return failed("write failed", written.error().number);
    // On the disk before the name moves: a crash leaves the old file or the new one.
    if (::fsync(file.descriptor()) != 0) return failed("flush to disk failed", errno);
    if (IoResult<> replaced = file.replace(target); !replaced) return failed("rename failed", replaced.error().number);
    return {};
}
