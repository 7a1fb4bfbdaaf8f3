/*
 * Gathers appended text in a buffer of limited size and passes it on with write(). The append
 * functions flush first when new bytes would not fit. Flushing goes through writeAll(), which does
 * nothing once error_ is set, so the first error number is kept and a caller may test ok() late.
 */
#include "basic/CSVOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

CSVOutputFile::~CSVOutputFile() {
    // Reached without close() only when a run ends through a failure: the lines
    // written so far are kept, and the failure has been reported already.
    if (fd_ >= 0) {
        static_cast<void>(flush());
        ::close(fd_);
    }
}

bool CSVOutputFile::open(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    fd_ = fd;
    error_ = 0;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    return true;
}

void CSVOutputFile::writeAll(const char* data, std::size_t size) {
    // write() may take only part of the data, so the loop moves on by n and offers the rest.
    while (error_ == 0 && size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void CSVOutputFile::append(std::string_view text) {
    if (buffer_.size() + text.size() > kBufferSize) {
        static_cast<void>(flush());
        // Text larger than the whole buffer goes straight out; the flush before it keeps the bytes
        // in order.
        if (text.size() > kBufferSize) {
            writeAll(text.data(), text.size());
            return;
        }
    }
    buffer_.append(text);
}

void CSVOutputFile::append(char c) {
    if (buffer_.size() + 1 > kBufferSize) static_cast<void>(flush());
    buffer_.push_back(c);
}

void CSVOutputFile::appendRepeated(char c, std::size_t count) {
    while (count > 0) {
        if (buffer_.size() == kBufferSize) static_cast<void>(flush());
        std::size_t room = kBufferSize - buffer_.size();
        std::size_t n = count < room ? count : room;
        buffer_.append(n, c);
        count -= n;
    }
}

bool CSVOutputFile::flush() {
    if (fd_ < 0) return false;
    writeAll(buffer_.data(), buffer_.size());
    // Cleared after a failure too, or the buffer would keep growing while writes are dropped.
    buffer_.clear();
    return error_ == 0;
}

bool CSVOutputFile::close() {
    if (fd_ < 0) return error_ == 0;
    bool written = flush();
    // The errno of close() counts only after a good flush; otherwise it would replace the earlier
    // error.
    if (::close(fd_) != 0 && written) error_ = errno;
    fd_ = -1;
    return written && error_ == 0;
}
