// SPDX-License-Identifier: Apache-2.0
#include "common/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

// The result goes straight in front of a file name: an empty directory means the working
// directory, "out" gains a separator, and a directory already ending in one comes back unchanged.
std::string directoryWithSeparator(const std::string& directory) {
    if (directory.empty()) return std::string(".") + kPathSeparator;
    if (directory.back() == kPathSeparator) return directory;
    return directory + kPathSeparator;
}

// The last separator is kept, so the result joins to a name as it is; a bare name yields the
// working directory.
std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos) return std::string(".") + kPathSeparator;
    return path.substr(0, slash + 1);
}

namespace {
FileIdentity identityFrom(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = static_cast<unsigned long long>(info.st_dev);
    identity.inode = static_cast<unsigned long long>(info.st_ino);
    return identity;
}
}  // namespace

// lstat does not follow a symbolic link, so a link gets an identity of its own even when its
// target is gone.
FileIdentity entryIdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return identityFrom(info);
}

FileIdentity identityOf(const std::string& path) {
    struct stat info {};
    FileIdentity identity;
    // A dangling link ends here too, since stat follows links; exists is set only after success.
    if (::stat(path.c_str(), &info) != 0) return identity;
    identity.exists = true;
    identity.device = static_cast<unsigned long long>(info.st_dev);
    identity.inode = static_cast<unsigned long long>(info.st_ino);
    return identity;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// After false, names may hold the entries read before the failure, unsorted.
bool listDirectory(const std::string& directory, std::vector<std::string>& names) {
    names.clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) return false;
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return false;
        std::string name = entries->path().filename().string();
        if (!name.empty() && name[0] != '.') names.push_back(std::move(name));
    }
    // A failed increment makes the iterator equal to end, so the loop stops and the error is seen
    // here.
    if (error) return false;
    // std::string compares bytes as unsigned values: the same order everywhere.
    std::sort(names.begin(), names.end());
    return true;
}
