/*
 * Cuts a file into lines without copying them: the view handed out points into the read buffer.
 * next() searches the bytes up to end_ and calls fill() when they hold no line feed. fill() moves
 * or grows the buffer, which is why a view does not outlast the next call.
 */
#include "basic/CSVLineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CSVLineReader::~CSVLineReader() { close(); }

bool CSVLineReader::open(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat info {};
    // Opening a directory with O_RDONLY succeeds, so the type is checked here and not left to the
    // first read.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    buffer_.resize(kInitialBufferSize);
    start_ = scanned_ = end_ = 0;
    endOfFile_ = false;
    error_ = 0;
    return true;
}

void CSVLineReader::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool CSVLineReader::fill() {
    // Keep the unfinished line at the front; grow only when it fills the buffer.
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    // After the move a full buffer is one unfinished line. It must grow, since a read into no room
    // returns 0 and would pass for the end of the file.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        if (n == 0) endOfFile_ = true;
        end_ += static_cast<std::size_t>(n);
        return true;
    }
}

CSVLineReader::Result CSVLineReader::next(std::string_view& line) {
    if (fd_ < 0) {
        error_ = EBADF;
        return Result::Error;
    }
    for (;;) {
        const char* base = buffer_.data();
        const void* found = std::memchr(base + start_ + scanned_, '\n', end_ - start_ - scanned_);
        if (found != nullptr) {
            auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - base);
            std::size_t length = lineEnd - start_;
            if (length > 0 && base[lineEnd - 1] == '\r') --length;
            line = std::string_view(base + start_, length);
            start_ = lineEnd + 1;
            scanned_ = 0;
            return Result::Line;
        }
        if (endOfFile_) {
            if (start_ == end_) return Result::End;
            // Without a line feed, a final carriage return stays in the text.
            line = std::string_view(base + start_, end_ - start_);
            start_ = end_;
            scanned_ = 0;
            return Result::Line;
        }
        // Bytes already searched are skipped after the refill: with 10 of them, the next memchr
        // starts at the eleventh.
        scanned_ = end_ - start_;
        if (!fill()) return Result::Error;
    }
}
