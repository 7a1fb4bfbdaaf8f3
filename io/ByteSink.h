// SPDX-License-Identifier: Apache-2.0
#pragma once
// The bytes of one output file (or of a text in memory), written through one large
// buffer: one write call per block. Each piece appended is written whole: when it does
// not fit into what is left of the buffer, the buffer is written first, so a writer
// that appends one record at a time never leaves half a record in the file.
//
// What was appended reaches the file when the buffer fills, on flush(), on close()
// and, when a run ends through a failure, on destruction, so that what was written
// before a failure stays in the file. A failed write is remembered: ok() turns false,
// later writes are dropped, and flush() and close() report it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "io/FileDescriptor.h"
#include "io/IoResult.h"

class SaveFile;

class ByteSink {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    // Where create() writes a regular file.
    enum class Placement {
        // The file itself, emptied first.
        InPlace,
        // A temporary file beside it (a SaveFile), which takes the file's name on close(),
        // or when the sink goes after a failure, so that what was written stays as it
        // would have in place; discard() drops it instead and leaves the file as it was.
        // For an output that must not be in place before something else has recorded it.
        // A device, a pipe or a file that is the process's own standard stream is written
        // as in place.
        OnClose,
    };

    // A sink that is not open: appended bytes are dropped and flush() reports failure.
    ByteSink();
    // Writes to `file`, which it then owns.
    explicit ByteSink(FileDescriptor file);
    // Appends what is written to `target` (which must outlive the sink).
    static ByteSink toMemory(std::string& target);
    // Holds what is written back until copyTo hands it on (the output of one unit of a
    // run on several threads, waiting for its turn): in memory up to one block, beyond
    // that in a file of the temporary directory that no name leads to, so that memory
    // stays bounded whatever the unit's size. It can be cut back. Not ok() when no such
    // file can be made.
    static ByteSink heldBack();
    ~ByteSink();
    ByteSink(ByteSink&&) noexcept;
    ByteSink& operator=(ByteSink&&) noexcept;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Creates the file, or empties it when it exists (placed in place), and holds an
    // exclusive lock on it until it is closed: two runs that write one file would
    // interleave their records (placed on close, a file that does not exist yet is
    // created empty to hold the lock). Fails, with the system's error number also in
    // error(), when it cannot be opened, and when another run holds the lock (inUse(); the
    // file is then left as it was). A device, a pipe and one of the process's own
    // descriptors (/dev/stdout) are written as they are: not emptied, not locked, not cut
    // back and never placed on close.
    IoResult<> create(const std::string& path, Placement placement = Placement::InPlace);
    // Whether create(path, Placement::OnClose) would write beside the file (a regular
    // file that is none of the process's standard streams, or none yet).
    static bool placesOnClose(const std::string& path);
    bool inUse() const noexcept { return inUse_; }
    // The path given to create (empty for other sinks).
    const std::string& name() const noexcept { return name_; }
    bool isOpen() const noexcept { return file_.isOpen() || staged_ != nullptr || memory_ != nullptr; }

    void append(std::string_view bytes);
    void push(char c);
    void appendRepeated(char c, std::size_t count);

    // Hands the buffered bytes to the system. Fails after any failed write, with the
    // error of the first (the one error() tells).
    IoResult<> flush();
    // flush(), then, for a regular file, fsync(): what was appended is on the disk. Fails
    // after any failed write.
    IoResult<> flushToDisk();
    // Flushes and closes; a sink placed on close gives its file the target's name. Fails
    // when a write, the close or the rename failed.
    IoResult<> close();
    // Closes a sink placed on close without giving its file the target's name: what was
    // written is dropped and the target is as it was before create() (a file created for
    // the lock is removed again). False, doing nothing, for any other sink.
    bool discard();

    // Appends everything this sink holds (a held-back one) to `target`, in pieces of at
    // most a block. Fails, with error() set, when it cannot be read back; a failure of
    // `target` is target's.
    IoResult<> copyTo(ByteSink& target);

    // Bytes appended since the sink was created (what the file holds once flushed).
    std::uint64_t position() const noexcept { return written_ + buffer_.size(); }
    // Whether what was appended can be taken back (a regular file, or memory).
    bool canCutBack() const noexcept { return regular_ || memory_ != nullptr; }
    // Takes back everything appended after `position` (an earlier position()): the file
    // is cut to it and written on from there; fails when that fails.
    IoResult<> cutBack(std::uint64_t position);

    bool ok() const noexcept { return error_ == 0; }
    // The system's error number of the first failed write.
    int error() const noexcept { return error_; }

private:
    void adopt(const std::string& path, FileDescriptor file, bool regular);
    void writeAll(const char* data, std::size_t size);
    // The descriptor written to.
    int descriptor() const noexcept;
    // What the sink holds when it goes unclosed: flushed, and a file placed on close put
    // in place.
    void finish() noexcept;
    // Gives the temporary file of a sink placed on close the target's name.
    IoResult<> publish() noexcept;
    // The sink's state as a result: its first error, if any.
    IoResult<> state() const;

    FileDescriptor file_;
    std::unique_ptr<SaveFile> staged_;  // placed on close: the temporary file written
    FileDescriptor lock_;               // placed on close: the target, holding the lock
    bool createdTarget_ = false;        // placed on close: the target was created for the lock
    std::string* memory_ = nullptr;
    std::string buffer_;
    std::string name_;
    std::uint64_t written_ = 0;  // handed to the file (or memory) so far
    int error_ = 0;
    bool inUse_ = false;
    bool regular_ = false;
};
