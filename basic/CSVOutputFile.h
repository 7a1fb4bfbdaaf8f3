#pragma once
// An output text file written through one large buffer. What was appended reaches
// the file when the buffer fills, on flush(), on close() and, when a run ends
// through a failure, on destruction, so the lines written before a failure stay in
// the file. A failed write is remembered: ok() turns false and later writes are
// dropped; close() reports it.
#include <cstddef>
#include <string>
#include <string_view>

class CSVOutputFile {
public:
    CSVOutputFile() = default;
    ~CSVOutputFile();
    CSVOutputFile(const CSVOutputFile&) = delete;
    CSVOutputFile& operator=(const CSVOutputFile&) = delete;

    // Creates the file, or empties it when it exists. False when it cannot be opened.
    [[nodiscard]] bool open(const std::string& path);
    bool isOpen() const noexcept { return fd_ >= 0; }

    void append(std::string_view text);
    void append(char c);
    // Appends `count` copies of `c`.
    void appendRepeated(char c, std::size_t count);

    // Hands the buffered bytes to the system. False after any failed write.
    [[nodiscard]] bool flush();
    // Flushes and closes. False when a write or the close failed.
    [[nodiscard]] bool close();

    bool ok() const noexcept { return error_ == 0; }
    int error() const noexcept { return error_; }

    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

private:
    void writeAll(const char* data, std::size_t size);

    int fd_ = -1;
    std::string buffer_;
    int error_ = 0;
};
