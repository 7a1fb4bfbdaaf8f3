// SPDX-License-Identifier: Apache-2.0
#pragma once
// A file written in a directory before it gets its name there. It is unnamed (O_TMPFILE)
// where the file system allows it, so nothing of it is left whatever ends the process (a
// failure, a signal, a kill); only when it is given its name is it linked, under the name
// itself (a new file) or under a temporary name beginning with a dot (which the
// directory loops skip) for the instant before the rename that replaces an existing
// file. Where the file system has no unnamed files, it is a named temporary file from
// the start, removed when its owner goes.
#include <string>

#include "io/FileDescriptor.h"
#include "io/IoResult.h"

// The temporary directory: TMPDIR when it is set and not empty, else /tmp.
struct TemporaryDirectory {
    std::string path;
    bool fromEnvironment = false;  // TMPDIR named it, which a message says
};
TemporaryDirectory temporaryDirectory();
// A file in the temporary directory that no name leads to: unnamed (O_TMPFILE), or named
// for the instant before its name is removed. It is gone once closed. Not open, errno
// set, when no file can be made there.
FileDescriptor anonymousFile(const TemporaryDirectory& directory);

class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Opens a file in `directory`, for reading and writing, with permissions 0600; `leaf`
    // (the target's file name) makes the temporary names. Fails when no file can be made
    // there.
    IoResult<> open(const std::string& directory, const std::string& leaf);
    bool isOpen() const noexcept { return file_.isOpen(); }
    int descriptor() const noexcept { return file_.get(); }

    // Gives the file the name `target`, where no file is yet; when a file of that name
    // appeared meanwhile, it is replaced as by replace(). The file is closed.
    IoResult<> linkAs(const std::string& target);
    // Replaces the file at `target` (in the same directory) by a rename. The file is
    // closed. When that fails the target is as it was, and nothing of the temporary file
    // is left.
    IoResult<> replace(const std::string& target);

private:
    // Links the unnamed file as `name`.
    IoResult<> linkUnnamed(const std::string& name);
    // Gives the unnamed file a temporary name beside its target.
    IoResult<> nameIt();
    // For a system that cannot link an unnamed file: its content moves to a named one.
    IoResult<> moveToNamedFile();
    void removeName() noexcept;

    FileDescriptor file_;
    std::string directory_;
    std::string leaf_;
    std::string name_;  // the temporary name while the file has one
};
