/*
 * Hands out bytes and terminated records from one reusable block that refill loads with fread.
 * nextByte and readTerminated share the window from pos_ to end_, so calls to them can be mixed,
 * and both refill only when it is empty. A record may span blocks, since its pieces gather in the
 * caller's buffer. Until attach supplies a file, reads report the end of input.
 */
#include "source/InputBuffer.h"

#include <algorithm>
#include <cstring>

// A size of 0 becomes 1, because an fread of zero bytes would look like the end of the input.
InputBuffer::InputBuffer(std::size_t size) : data_(std::make_unique<char[]>(size == 0 ? 1 : size)), size_(size == 0 ? 1 : size) {}

void InputBuffer::attach(std::FILE* input) noexcept {
    input_ = input;
    pos_ = end_ = 0;
    ended_ = failed_ = false;
}

int InputBuffer::refill() {
    if (failed_) return -1;
    if (ended_ || input_ == nullptr) {
        ended_ = true;
        return 0;
    }
    pos_ = 0;
    end_ = std::fread(data_.get(), 1, size_, input_);
    if (end_ > 0) return 1;
    if (std::ferror(input_)) {
        failed_ = true;
        return -1;
    }
    ended_ = true;
    return 0;
}

int InputBuffer::nextByte() {
    if (pos_ == end_) {
        int r = refill();
        if (r < 0) return kStreamFailed;
        if (r == 0) return kEndOfInput;
    }
    // The cast keeps byte 0xFF at 255; as a negative char it could equal kEndOfInput.
    return static_cast<unsigned char>(data_[pos_++]);
}

std::int32_t InputBuffer::readTerminated(char* record, std::int32_t capacity, const char (&terminator)[2]) {
    const bool twoBytes = terminator[1] != 0;
    const char first = terminator[0];
    const char last = twoBytes ? terminator[1] : terminator[0];
    std::int32_t length = 0;
    for (;;) {
        if (pos_ == end_) {
            int r = refill();
            if (r < 0) return kStreamFailed;
            if (r == 0) {
                // The end of the input ends the record; a lone first terminator byte
                // before it belongs to the terminator.
                if (twoBytes && length > 0 && record[length - 1] == first) record[--length] = 0;
                return length == 0 ? kEndOfInput : length;
            }
        }
        const char* chunk = data_.get() + pos_;
        const std::size_t count = std::min(end_ - pos_, static_cast<std::size_t>(capacity - length));
        std::size_t searched = 0;
        std::size_t taken = 0;  // bytes up to and including the end of the record
        while (searched < count) {
            // The search is for the last terminator byte. With CR LF, in "a LF b CR LF" the hit at
            // index 1 follows a and is data; the one at index 4 follows CR, so taken is 5.
            const void* hit = std::memchr(chunk + searched, last, count - searched);
            if (hit == nullptr) break;
            std::size_t upTo = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk) + 1;
            if (!twoBytes) {
                taken = upTo;
                break;
            }
            // The byte before the second terminator byte may lie in an earlier block.
            bool precededByFirst = upTo >= 2 ? chunk[upTo - 2] == first : (length > 0 && record[length - 1] == first);
            if (precededByFirst) {
                taken = upTo;
                break;
            }
            searched = upTo;
        }
        if (taken == 0) {
            std::memcpy(record + length, chunk, count);
            length += static_cast<std::int32_t>(count);
            pos_ += count;
            // With capacity 4, "abc" and a one-byte terminator fit, but "abcd" fills the buffer
            // unended and fails.
            if (length == capacity) return kRecordTooLong;
            continue;
        }
        std::memcpy(record + length, chunk, taken);
        length += static_cast<std::int32_t>(taken);
        pos_ += taken;
        record[--length] = 0;
        if (twoBytes && length > 0 && record[length - 1] == first) record[--length] = 0;
        return length;
    }
}
