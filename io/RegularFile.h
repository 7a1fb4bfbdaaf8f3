// SPDX-License-Identifier: Apache-2.0
#pragma once
// Documents, descriptions and schemas are read only from regular files: a directory, a
// FIFO, a device or a socket is refused with a reason, and opening never waits for a
// writer of a FIFO. What is read is read with read(), never mapped, so a file that
// shrinks while it is read gives a shorter text, never a signal.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "io/FileDescriptor.h"
#include "io/IoResult.h"

// A regular file open for reading, and its size when it was opened.
struct RegularFile {
    FileDescriptor file;
    off_t size = 0;
};

// Opens `path` for reading when it is a regular file. The error's reason says what went
// wrong: "Cannot open <path>: <reason>", "Cannot load <path>: it is a directory", "...
// it is not a regular file".
IoResult<RegularFile> openRegularFile(const std::string& path);

// Reads the rest of an open file; the reason of a read error is "Cannot read <path>: ...".
IoResult<std::string> readWholeFile(int fd, const std::string& path);

// True when `path` names a regular file (following symbolic links).
[[nodiscard]] bool isRegularFile(const std::string& path);

// Replaces the regular file at `path` with `content` as one step: the content goes into a
// temporary file beside it, is flushed to the disk, and takes the file's name (and its
// permissions) by a rename, so the file is never seen partly written. A symbolic link at
// `path` stays: the file it names is replaced, beside itself. When that fails (the reason
// begins "Cannot save <path>: ") the file is unchanged.
IoResult<> replaceRegularFile(const std::string& path, std::string_view content);
