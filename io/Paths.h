// SPDX-License-Identifier: Apache-2.0
#pragma once
// Paths as the programs build them: by appending to directory arguments.
#include <string>
#include <vector>

#include "io/IoResult.h"

// The directory separator appended to directory arguments.
inline constexpr char kPathSeparator = '/';

// A directory argument with the separator appended unless it already ends with one.
// An empty argument stands for the working directory ("./"): the separator alone
// would name the root of the file system instead.
std::string directoryWithSeparator(const std::string& directory);

// The directory part of a path up to and including its last separator, or "./" when
// it has none.
std::string directoryOf(const std::string& path);

// Which file a path names (following symbolic links), to see that a run does not write
// over one of its own inputs. Two paths that do not name existing files are different.
struct FileIdentity {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool sameAs(const FileIdentity& other) const noexcept {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};
FileIdentity identityOf(const std::string& path);
// True when `path` names a directory (a symbolic link to one included).
bool isDirectory(const std::string& path);
// The same for the directory entry itself: a symbolic link is not followed.
FileIdentity entryIdentityOf(const std::string& path);

// The names of the entries of `directory`, in byte order, without the names that begin
// with "." (so that the order does not depend on the file system, and hidden and
// temporary files are left alone). Fails when the directory cannot be listed.
IoResult<std::vector<std::string>> listDirectory(const std::string& directory);

// The number of one of the process's own open descriptors that `path` names (/dev/stdout,
// /dev/fd/3, /proc/self/fd/1, and any link or other spelling that leads there), or -1.
// Such a path is to be written through the descriptor, at its offset and in its mode:
// opened anew it would be a new opening of what the descriptor refers to (at offset 0,
// and not appending), and a rename would replace what it refers to.
int ownDescriptorNamedBy(const std::string& path);
// Whether `path` names the process's own standard output (as one of its descriptors that
// refers to the same file or pipe): the output's data and the progress lines would then
// mix.
[[nodiscard]] bool namesStandardOutput(const std::string& path);
