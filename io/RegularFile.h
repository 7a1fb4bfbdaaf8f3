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

// Opens `path` for reading when it is a regular file; an unopened descriptor otherwise,
// with `why` saying what went wrong ("Cannot open <path>: <reason>", "Cannot load <path>:
// it is a directory", "... it is not a regular file"). `size` receives the file's size.
FileDescriptor openRegularFile(const std::string& path, std::string& why, off_t& size);

// Reads the rest of an open file into `content`; false, with `why`, after a read error.
[[nodiscard]] bool readWholeFile(int fd, const std::string& path, std::string& content, std::string& why);

// True when `path` names a regular file (following symbolic links).
[[nodiscard]] bool isRegularFile(const std::string& path);

// Replaces the regular file at `path` with `content` as one step: the content goes into a
// temporary file beside it, is flushed to the disk, and takes the file's name (and its
// permissions) by a rename, so the file is never seen partly written. A symbolic link at
// `path` stays: the file it names is replaced, beside itself. False, with `why`, when that
// fails; the file is then unchanged.
[[nodiscard]] bool replaceRegularFile(const std::string& path, std::string_view content, std::string& why);
