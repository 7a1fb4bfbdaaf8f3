#pragma once
// Reads a text file line by line through one large buffer. A line ends at a line
// feed, which is not part of it, and a carriage return directly before that line
// feed is dropped too; any other carriage return is an ordinary character. Text
// after the last line feed is a line of its own. Lines have no length limit: the
// buffer grows to hold the longest one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CSVLineReader {
public:
    CSVLineReader() = default;
    ~CSVLineReader();
    CSVLineReader(const CSVLineReader&) = delete;
    CSVLineReader& operator=(const CSVLineReader&) = delete;

    // Opens an existing regular file (never creates one). False when it cannot be
    // opened for reading or is a directory.
    [[nodiscard]] bool open(const std::string& path);

    enum class Result { Line, End, Error };
    // The next line, valid until the next call. Error: a read failed (errno kept).
    [[nodiscard]] Result next(std::string_view& line);
    int error() const noexcept { return error_; }

    void close() noexcept;

    static constexpr std::size_t kInitialBufferSize = std::size_t{1} << 20;

private:
    [[nodiscard]] bool fill();

    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t start_ = 0;    // first byte of the current line
    std::size_t scanned_ = 0;  // bytes from start_ known to hold no line feed
    std::size_t end_ = 0;      // end of the bytes read so far
    bool endOfFile_ = false;
    int error_ = 0;
};
