// SPDX-License-Identifier: Apache-2.0
#include "io/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "failure/Interruption.h"

// Reads a file or a string through one growing buffer and hands the bytes out singly, in blocks,
// as lines or as terminated records. The reading methods take from the unread bytes between pos_
// and end_ and call refill() when they need more. refill() moves and overwrites the buffer, so a
// view from peek, nextChunk or nextLine holds only until the next call that refills. End of input
// and a failed read both stick until seek() or open(); failed_ tells them apart.
ByteSource::ByteSource() = default;
ByteSource::~ByteSource() = default;
ByteSource::ByteSource(ByteSource&&) noexcept = default;
ByteSource& ByteSource::operator=(ByteSource&&) noexcept = default;

// Closes the previous input first, so a failed open leaves the source closed, with error_ telling
// why.
IoResult<> ByteSource::open(const std::string& path, std::size_t blockSize) {
    close();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        error_ = errno;
        return ioError(error_);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        error_ = errno;
        return ioError(error_);
    }
    // A directory opens for reading here but yields no bytes.
    if (S_ISDIR(info.st_mode)) {
        error_ = EISDIR;
        return ioError(error_);
    }
    file_ = std::move(file);
    // With a block size of 0, refill() could ask for no bytes and take the answer for the end of
    // the input.
    blockSize_ = blockSize == 0 ? 1 : blockSize;
    ended_ = false;
    failed_ = false;
    regular_ = S_ISREG(info.st_mode);
    error_ = 0;
    return {};
}

bool ByteSource::seek(std::uint64_t offset) {
    if (!canSeek()) return false;
    if (inMemory_) {
        memoryPos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, memory_.size()));
    } else if (::lseek(file_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
        return false;
    }
    // The buffered bytes belong to the old position and are dropped; clearing ended_ and failed_
    // lets reading go on after an end or a failure.
    pos_ = end_ = scanned_ = 0;
    consumedBefore_ = offset;
    ended_ = false;
    failed_ = false;
    return true;
}

ByteSource ByteSource::fromMemory(std::string bytes, std::size_t blockSize) {
    ByteSource source;
    source.memory_ = std::move(bytes);
    source.inMemory_ = true;
    source.blockSize_ = blockSize == 0 ? 1 : blockSize;
    source.ended_ = false;
    return source;
}

void ByteSource::close() noexcept {
    file_.reset();
    memory_.clear();
    memoryPos_ = 0;
    inMemory_ = false;
    pos_ = end_ = scanned_ = 0;
    consumedBefore_ = 0;
    ended_ = true;
    failed_ = false;
    regular_ = false;
}

// Returns true only when at least one byte was added. Unread bytes move to the front and stay
// unread; scanned_ counts from pos_, so the move leaves it right.
bool ByteSource::refill() {
    if (failed_ || ended_) return false;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        // consumedBefore_ counts the input bytes that lie before the buffer's start, so
        // consumedBefore_ + pos_ stays the same across the move.
        consumedBefore_ += pos_;
        end_ -= pos_;
        pos_ = 0;
    }
    // Keeps room for a full block behind the unread bytes. With blocks of 4, a buffer of 4 and one
    // byte unread, 3 are free, so it grows to max(5, 8) = 8 and a file read may then fetch 7.
    if (buffer_.size() - end_ < blockSize_) buffer_.resize(std::max(end_ + blockSize_, buffer_.size() * 2));
    const std::size_t room = inMemory_ ? blockSize_ : buffer_.size() - end_;
    if (inMemory_) {
        const std::size_t n = std::min(room, memory_.size() - memoryPos_);
        if (n == 0) {
            ended_ = true;
            return false;
        }
        std::memcpy(buffer_.data() + end_, memory_.data() + memoryPos_, n);
        memoryPos_ += n;
        end_ += n;
        return true;
    }
    for (;;) {
        const ssize_t n = ::read(file_.get(), buffer_.data() + end_, room);
        if (n < 0) {
            // A signal that ends the run also ends a read that waits for input.
            if (errno == EINTR && interruption() == 0) continue;
            failed_ = true;
            error_ = errno;
            return false;
        }
        if (n == 0) {
            ended_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(n);
        return true;
    }
}

// An empty Byte means the end of the input and moves nothing.
IoResult<ByteSource::Byte> ByteSource::nextByte() {
    IoResult<Byte> next = peekByte();
    if (next.ok() && next.value()) ++pos_;
    return next;
}

IoResult<ByteSource::Byte> ByteSource::peekByte() {
    if (pos_ == end_ && !refill()) {
        if (failed_) return ioError(error_);
        return Byte();
    }
    return Byte(static_cast<unsigned char>(buffer_[pos_]));
}

// Consumes nothing; the view is shorter than `count` when the input ends or fails first.
std::string_view ByteSource::peek(std::size_t count) {
    while (end_ - pos_ < count && refill()) {}
    return {buffer_.data() + pos_, std::min(count, end_ - pos_)};
}

// A short count means the end of the input or a failed read.
std::size_t ByteSource::read(char* destination, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        if (pos_ == end_ && !refill()) break;
        const std::size_t n = std::min(count - got, end_ - pos_);
        std::memcpy(destination + got, buffer_.data() + pos_, n);
        pos_ += n;
        got += n;
    }
    return got;
}

// Copies one record without its terminator, which must fit into `capacity` too: with capacity 4
// and terminator "\n", "abc\n" gives a record of 3, while "abcd\n" gives TooLong after four bytes
// are consumed.
IoResult<ByteSource::Cut> ByteSource::readTerminated(char* record, std::int32_t capacity, const char (&terminator)[2]) {
    const bool twoBytes = terminator[1] != 0;
    const char first = terminator[0];
    const char last = twoBytes ? terminator[1] : terminator[0];
    std::int32_t length = 0;
    for (;;) {
        if (pos_ == end_ && !refill()) {
            if (failed_) return ioError(error_);
            // The end of the input ends the record; a lone first terminator byte before
            // it belongs to the terminator.
            if (twoBytes && length > 0 && record[length - 1] == first) record[--length] = 0;
            if (length == 0) return Cut{Cut::Kind::EndOfInput, 0};
            return Cut{Cut::Kind::Record, length};
        }
        const char* chunk = buffer_.data() + pos_;
        const std::size_t count = std::min(end_ - pos_, static_cast<std::size_t>(capacity - length));
        std::size_t searched = 0;
        std::size_t taken = 0;  // bytes up to and including the end of the record
        while (searched < count) {
            // Searches for the terminator's last byte, then checks the one before it. If "a\r"
            // ends one block and "\n" starts the next, the "\r" is found in `record`.
            const void* hit = std::memchr(chunk + searched, last, count - searched);
            if (hit == nullptr) break;
            const std::size_t upTo = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk) + 1;
            if (!twoBytes) {
                taken = upTo;
                break;
            }
            // The byte before the second terminator byte may lie in an earlier block.
            const bool precededByFirst =
                upTo >= 2 ? chunk[upTo - 2] == first : (length > 0 && record[length - 1] == first);
            if (precededByFirst) {
                taken = upTo;
                break;
            }
            // A second terminator byte without the first before it is data; the search goes on
            // behind it.
            searched = upTo;
        }
        if (taken == 0) {
            std::memcpy(record + length, chunk, count);
            length += static_cast<std::int32_t>(count);
            pos_ += count;
            if (length == capacity) return Cut{Cut::Kind::TooLong, length};
            continue;
        }
        std::memcpy(record + length, chunk, taken);
        length += static_cast<std::int32_t>(taken);
        pos_ += taken;
        // Drops the terminator's last byte, then its first, leaving a zero behind the record.
        record[--length] = 0;
        if (twoBytes && length > 0 && record[length - 1] == first) record[--length] = 0;
        return Cut{Cut::Kind::Record, length};
    }
}

bool ByteSource::skipByteOrderMark() {
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // peek() consumes nothing, so input without the mark, or shorter than it, stays whole.
    if (offset() != 0 || peek(kMark.size()) != kMark) return false;
    pos_ += kMark.size();
    scanned_ = 0;
    return true;
}

// Hands over all unread bytes without copying; an empty view means end or failure.
std::string_view ByteSource::nextChunk() {
    if (pos_ == end_ && !refill()) return {};
    const std::string_view chunk(buffer_.data() + pos_, end_ - pos_);
    pos_ = end_;
    scanned_ = 0;
    return chunk;
}

// An empty optional means the end of the input, whereas an empty line is an empty view. A last
// line without a line feed is still returned.
IoResult<std::optional<std::string_view>> ByteSource::nextLine() {
    for (;;) {
        // Fetched anew on each pass, since refill() may have reallocated the buffer.
        const char* base = buffer_.data();
        const void* found =
            pos_ + scanned_ < end_ ? std::memchr(base + pos_ + scanned_, '\n', end_ - pos_ - scanned_) : nullptr;
        if (found != nullptr) {
            const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - base);
            std::size_t length = lineEnd - pos_;
            if (length > 0 && base[lineEnd - 1] == '\r') --length;
            const std::string_view line(base + pos_, length);
            pos_ = lineEnd + 1;
            scanned_ = 0;
            return std::optional(line);
        }
        // Remembers what was searched in vain, so a long line is not searched again from its
        // start: after "abcd" the next search begins at the fifth byte.
        scanned_ = end_ - pos_;
        if (!refill()) {
            if (failed_) return ioError(error_);
            if (pos_ == end_) return std::optional<std::string_view>();
            const std::string_view line(buffer_.data() + pos_, end_ - pos_);
            pos_ = end_;
            scanned_ = 0;
            return std::optional(line);
        }
    }
}
