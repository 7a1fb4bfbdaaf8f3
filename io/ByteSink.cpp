// SPDX-License-Identifier: Apache-2.0
#include "io/ByteSink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "io/Paths.h"
#include "io/SaveFile.h"
#include "io/TemporaryFile.h"

ByteSink::ByteSink() = default;

ByteSink::ByteSink(FileDescriptor file) : file_(std::move(file)) { buffer_.reserve(kBlockSize); }

ByteSink ByteSink::toMemory(std::string& target) {
    ByteSink sink;
    sink.memory_ = &target;
    return sink;
}

ByteSink ByteSink::heldBack() {
    ByteSink sink;
    FileDescriptor file = anonymousFile(temporaryDirectory());
    if (!file.isOpen()) {
        sink.error_ = errno;
        return sink;
    }
    sink.adopt(std::string(), std::move(file), true);
    return sink;
}

IoResult<> ByteSink::copyTo(ByteSink& target) {
    if (written_ == 0) {
        target.append(buffer_);
        return state();
    }
    if (!flush()) return state();
    std::string block(kBlockSize, '\0');
    for (std::uint64_t at = 0; at < written_;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, written_ - at));
        const ssize_t n = ::pread(descriptor(), block.data(), wanted, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return state();
        }
        target.append(std::string_view(block.data(), static_cast<std::size_t>(n)));
        at += static_cast<std::uint64_t>(n);
    }
    return {};
}

namespace {

// Whether `info` is the file of one of the process's standard streams: such a file is
// the caller's, reached through /dev/stdout or its own name, and is never replaced.
bool isStandardStream(const struct stat& info) {
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == info.st_dev && stream.st_ino == info.st_ino) return true;
    }
    return false;
}

// Removes the empty file `fd` has open, made for a lock, if `path` still leads to it (the
// file a symbolic link at `path` names, not the link).
void removeCreatedFile(const std::string& path, int fd) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (resolved == nullptr) return;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::stat(resolved.get(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino && named.st_size == 0)
        ::unlink(resolved.get());
}

}  // namespace

ByteSink::~ByteSink() {
    // Reached without close() only when a run ends through a failure: what was written
    // so far is kept, and the failure has been reported already.
    finish();
}

// The moved-from sink is closed, whatever it wrote to: a memory target left behind would
// keep it open and its destructor would flush into a string another sink now owns.
ByteSink::ByteSink(ByteSink&& other) noexcept
    : file_(std::move(other.file_)),
      staged_(std::move(other.staged_)),
      lock_(std::move(other.lock_)),
      createdTarget_(other.createdTarget_),
      memory_(std::exchange(other.memory_, nullptr)),
      buffer_(std::move(other.buffer_)),
      name_(std::move(other.name_)),
      written_(other.written_),
      error_(other.error_),
      inUse_(other.inUse_),
      regular_(other.regular_) {
    other.buffer_.clear();
}

ByteSink& ByteSink::operator=(ByteSink&& other) noexcept {
    if (this != &other) {
        finish();
        file_ = std::move(other.file_);
        staged_ = std::move(other.staged_);
        lock_ = std::move(other.lock_);
        createdTarget_ = other.createdTarget_;
        memory_ = std::exchange(other.memory_, nullptr);
        buffer_ = std::move(other.buffer_);
        name_ = std::move(other.name_);
        written_ = other.written_;
        error_ = other.error_;
        inUse_ = other.inUse_;
        regular_ = other.regular_;
    }
    return *this;
}

void ByteSink::finish() noexcept {
    if (!isOpen()) return;
    static_cast<void>(flush());
    if (staged_ != nullptr) static_cast<void>(publish());
}

int ByteSink::descriptor() const noexcept { return staged_ != nullptr ? staged_->descriptor() : file_.get(); }

IoResult<> ByteSink::state() const {
    if (error_ != 0) return ioError(error_);
    return {};
}

IoResult<> ByteSink::create(const std::string& path, Placement placement) {
    inUse_ = false;
    const int own = ownDescriptorNamedBy(path);
    if (own >= 0) {
        // One of the process's own descriptors (/dev/stdout, /dev/fd/3): written through
        // at its offset and in its mode, so that a file opened for appending is appended
        // to, and never emptied, cut back, locked or replaced, like a device.
        const int mode = ::fcntl(own, F_GETFL);
        if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY) {
            error_ = EBADF;
            return state();
        }
        FileDescriptor file(::fcntl(own, F_DUPFD_CLOEXEC, 0));
        if (!file.isOpen()) {
            error_ = errno;
            return state();
        }
        adopt(path, std::move(file), false);
        return state();
    }
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    // Not emptied on opening: a file another run is writing is left alone.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
        error_ = errno;
        return state();
    }
    // Only a regular file is locked and emptied: a device such as /dev/null or a pipe is
    // shared by design and has nothing to cut. A file system without locks is written
    // unlocked.
    struct stat info {};
    const bool regular = ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        error_ = EWOULDBLOCK;
        inUse_ = true;
        return state();
    }
    const bool staged = regular && placement == Placement::OnClose && !isStandardStream(info);
    if (staged) {
        auto temporary = std::make_unique<SaveFile>(path, SaveFile::Links::Follow);
        if (!temporary->ok()) {
            const int number = temporary->failure().number;
            error_ = number != 0 ? number : EIO;
            if (!existed) removeCreatedFile(path, file.get());
            return state();
        }
        staged_ = std::move(temporary);
        lock_ = std::move(file);
        createdTarget_ = !existed;
        adopt(path, FileDescriptor(), regular);
        return state();
    }
    if (regular && ::ftruncate(file.get(), 0) != 0) {
        error_ = errno;
        return state();
    }
    adopt(path, std::move(file), regular);
    return state();
}

bool ByteSink::placesOnClose(const std::string& path) {
    if (ownDescriptorNamedBy(path) >= 0) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && !isStandardStream(info);
}

void ByteSink::adopt(const std::string& path, FileDescriptor file, bool regular) {
    name_ = path;
    file_ = std::move(file);  // not open for a file placed on close: its temporary file is written
    memory_ = nullptr;
    written_ = 0;
    regular_ = regular;
    error_ = 0;
    buffer_.clear();
    buffer_.reserve(kBlockSize);
}

void ByteSink::writeAll(const char* data, std::size_t size) {
    if (memory_ != nullptr) {
        memory_->append(data, size);
        written_ += size;
        return;
    }
    const int fd = descriptor();
    if (fd < 0) {
        if (size > 0 && error_ == 0) error_ = EBADF;
        return;
    }
    while (error_ == 0 && size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
}

void ByteSink::append(std::string_view bytes) {
    if (error_ != 0) return;
    if (buffer_.size() + bytes.size() > kBlockSize) {
        static_cast<void>(flush());
        if (bytes.size() > kBlockSize) {
            writeAll(bytes.data(), bytes.size());
            return;
        }
    }
    buffer_.append(bytes);
}

void ByteSink::push(char c) {
    if (error_ != 0) return;
    if (buffer_.size() + 1 > kBlockSize) static_cast<void>(flush());
    buffer_.push_back(c);
}

void ByteSink::appendRepeated(char c, std::size_t count) {
    while (count > 0 && error_ == 0) {
        if (buffer_.size() == kBlockSize) static_cast<void>(flush());
        const std::size_t room = kBlockSize - buffer_.size();
        const std::size_t n = count < room ? count : room;
        buffer_.append(n, c);
        count -= n;
    }
}

IoResult<> ByteSink::flush() {
    if (!buffer_.empty()) writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (!isOpen() && error_ == 0) error_ = EBADF;
    return state();
}

IoResult<> ByteSink::flushToDisk() {
    if (IoResult<> flushed = flush(); !flushed) return flushed;
    if (regular_ && ::fsync(descriptor()) != 0) error_ = errno;
    return state();
}

IoResult<> ByteSink::close() {
    if (!isOpen()) return state();
    const bool written = flush().ok();
    if (staged_ != nullptr) {
        const IoResult<> published = publish();
        if (!published && written) error_ = published.error().number != 0 ? published.error().number : EIO;
    } else if (file_.isOpen()) {
        const IoResult<> closed = file_.close();
        if (!closed && written) error_ = closed.error().number;
    }
    memory_ = nullptr;
    return state();
}

IoResult<> ByteSink::publish() noexcept {
    IoResult<> committed = staged_->commit();
    staged_.reset();
    lock_.reset();
    return committed;
}

bool ByteSink::discard() {
    if (staged_ == nullptr) return false;
    buffer_.clear();
    // The temporary file goes with its SaveFile.
    staged_.reset();
    if (createdTarget_) removeCreatedFile(name_, lock_.get());
    lock_.reset();
    return true;
}

IoResult<> ByteSink::cutBack(std::uint64_t position) {
    if (position >= written_) {
        // Still in the buffer: nothing of it has reached the file.
        if (position - written_ < buffer_.size()) buffer_.resize(static_cast<std::size_t>(position - written_));
        return state();
    }
    buffer_.clear();
    if (memory_ != nullptr) {
        memory_->resize(memory_->size() - static_cast<std::size_t>(written_ - position));
    } else if (!regular_ || ::ftruncate(descriptor(), static_cast<off_t>(position)) != 0 ||
               ::lseek(descriptor(), static_cast<off_t>(position), SEEK_SET) < 0) {
        if (error_ == 0) error_ = regular_ ? errno : ESPIPE;
        return state();
    }
    written_ = position;
    return state();
}
