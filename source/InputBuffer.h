#pragma once
// Buffered reading of a legacy input file: one read call per block of the buffer's
// size, and the cutting of terminated records out of the buffered bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

class InputBuffer {
public:
    static constexpr std::size_t kDefaultSize = 1 << 20;
    // Results of nextByte and readTerminated besides bytes and lengths.
    static constexpr std::int32_t kEndOfInput = -1;
    static constexpr std::int32_t kStreamFailed = -2;
    static constexpr std::int32_t kRecordTooLong = -3;

    // `size` is the block size; tests use small ones to reach the block boundaries.
    explicit InputBuffer(std::size_t size = kDefaultSize);

    // Starts reading `input` (not owned) from its current position; forgets what was buffered.
    void attach(std::FILE* input) noexcept;

    // The next byte (0 to 255), or kEndOfInput, or kStreamFailed.
    [[nodiscard]] int nextByte();

    // Cuts the next terminated record into `record` (`capacity` bytes, all zero on
    // entry). The terminator is terminator[0], or terminator[0] and terminator[1]
    // when terminator[1] is not 0. Returns the number of data bytes, or
    // kEndOfInput (nothing left), kStreamFailed, kRecordTooLong (the record did not
    // end within `capacity` bytes). The results are those of reading byte by byte:
    // - a record ends at its terminator or at the end of the input;
    // - the terminator is removed; with a two-byte terminator a first terminator
    //   byte just before the end is removed too (so a final lone first byte goes);
    // - a second terminator byte not preceded by the first is data;
    // - a record of `capacity` bytes that has not ended is too long, so a record
    //   holds at most capacity - 1 bytes including a one-byte terminator, or
    //   capacity - 2 data bytes before a two-byte one.
    // On return every byte of `record` past the returned length is zero.
    [[nodiscard]] std::int32_t readTerminated(char* record, std::int32_t capacity, const char (&terminator)[2]);

private:
    // Fills the empty buffer: 1 when bytes arrived, 0 at the end, -1 after a failure.
    // End and failure are sticky.
    int refill();

    std::unique_ptr<char[]> data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::FILE* input_ = nullptr;
    bool ended_ = false;
    bool failed_ = false;
};
