// SPDX-License-Identifier: Apache-2.0
#pragma once
// The bytes of one input file (or of a text in memory), read through one large buffer:
// one read call per block, never one per byte. Terminated records are cut out of the
// buffered bytes; lines are handed out as views into the buffer; fixed-size pieces
// are copied out. Bytes are never translated.
//
// The in-memory variant reads a text as a file of that content, in blocks of a given
// size, so that tests reach every block boundary without a file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileDescriptor.h"
#include "io/IoResult.h"

class ByteSource {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    // What readTerminated cut out of the input.
    struct Cut {
        enum class Kind {
            Record,      // a record of `length` data bytes
            EndOfInput,  // nothing: the input had ended
            TooLong,     // a record that did not end within the capacity
        };
        Kind kind = Kind::Record;
        std::int32_t length = 0;
    };
    // A byte (0 to 255), or none at the end of the input.
    using Byte = std::optional<unsigned char>;

    // A source that holds nothing: every read finds the end of the input.
    ByteSource();
    ~ByteSource();
    ByteSource(ByteSource&&) noexcept;
    ByteSource& operator=(ByteSource&&) noexcept;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Opens an existing file for reading (it is never created). Fails, with the system's
    // error number also in error(), when it cannot be opened or is a directory.
    IoResult<> open(const std::string& path, std::size_t blockSize = kBlockSize);
    // `bytes` read as a file of that content, `blockSize` bytes per read.
    static ByteSource fromMemory(std::string bytes, std::size_t blockSize = kBlockSize);
    // Forgets the input (closing the file); reads then find the end.
    void close() noexcept;

    // Whether seek() can move in this input: a regular file, or a text in memory.
    bool canSeek() const noexcept { return inMemory_ || regular_; }
    // The next read starts at `offset` of the input (which offset() then gives). False,
    // nothing changed, where the input cannot seek.
    [[nodiscard]] bool seek(std::uint64_t offset);

    // The next byte, none at the end of the input; fails when a read fails.
    IoResult<Byte> nextByte();
    // The same without taking it: the next read starts with it.
    IoResult<Byte> peekByte();
    // The next `count` bytes (fewer at the end of the input or after a failure, which
    // failed() then tells) without taking them; the view is valid until the next read.
    [[nodiscard]] std::string_view peek(std::size_t count);
    // Copies up to `count` bytes; fewer only at the end of the input or after a failure.
    [[nodiscard]] std::size_t read(char* destination, std::size_t count);

    // Cuts the next terminated record into `record` (`capacity` bytes). The terminator
    // is terminator[0], or terminator[0] and terminator[1] when terminator[1] is not 0.
    // Gives a Record and its number of data bytes, or EndOfInput (nothing left), or
    // TooLong (the record did not end within `capacity` bytes); fails when a read fails.
    // The results are those of reading byte by byte:
    // - a record ends at its terminator or at the end of the input;
    // - the terminator is removed; with a two-byte terminator a first terminator byte
    //   just before the end is removed too (so a final lone first byte goes);
    // - a second terminator byte not preceded by the first is data;
    // - a record of `capacity` bytes that has not ended is too long, so a record holds
    //   at most `capacity` bytes with its terminator: capacity - 1 data bytes before a
    //   one-byte terminator, or capacity - 2 before a two-byte one.
    // The bytes of `record` past the returned length are left as they were.
    IoResult<Cut> readTerminated(char* record, std::int32_t capacity, const char (&terminator)[2]);

    // At the very start of the input, takes a UTF-8 byte-order mark (EF BB BF): it marks
    // the encoding and is no part of the data. True when there was one.
    bool skipByteOrderMark();

    // Every byte buffered and not yet handed out (reading a block first when there is
    // none), all taken at once: a view valid until the next read. Empty at the end of the
    // input and after a failure (see failed()).
    [[nodiscard]] std::string_view nextChunk();

    // The next line, as a view valid until the next call; none at the end of the input,
    // and a failure when a read fails. A line ends at a line feed, which is not part of
    // it, and a carriage return directly before that line feed is dropped too; any other
    // carriage return is an ordinary character. Text after the last line feed is a line
    // of its own. Lines have no length limit: the buffer grows to hold the longest one.
    IoResult<std::optional<std::string_view>> nextLine();

    bool failed() const noexcept { return failed_; }
    // The system's error number of a failed open or read.
    int error() const noexcept { return error_; }
    // Bytes handed out so far: the offset in the input of the next byte.
    std::uint64_t offset() const noexcept { return consumedBefore_ + pos_; }

private:
    // Appends the next block behind the bytes not yet handed out (moving them to the
    // front first, and growing the buffer when they fill it). True when bytes arrived;
    // the end and a failure are sticky.
    bool refill();

    FileDescriptor file_;
    std::string memory_;
    std::size_t memoryPos_ = 0;
    bool inMemory_ = false;
    std::vector<char> buffer_;
    std::size_t blockSize_ = kBlockSize;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t scanned_ = 0;  // bytes from pos_ on known to hold no line feed
    std::uint64_t consumedBefore_ = 0;
    bool ended_ = true;
    bool failed_ = false;
    bool regular_ = false;
    int error_ = 0;
};
