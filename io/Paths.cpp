// SPDX-License-Identifier: Apache-2.0
#include "io/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

std::string directoryWithSeparator(const std::string& directory) {
    if (directory.empty()) return std::string(".") + kPathSeparator;
    if (directory.back() == kPathSeparator) return directory;
    return directory + kPathSeparator;
}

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

FileIdentity entryIdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return identityFrom(info);
}

FileIdentity identityOf(const std::string& path) {
    struct stat info {};
    FileIdentity identity;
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

IoResult<std::vector<std::string>> listDirectory(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) return ioError(error.value());
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return ioError(error.value());
        std::string name = entries->path().filename().string();
        if (!name.empty() && name[0] != '.') names.push_back(std::move(name));
    }
    if (error) return ioError(error.value());
    // std::string compares bytes as unsigned values: the same order everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The directory of the process's descriptors, as /proc/self/fd, /dev/fd or
// /proc/thread-self/fd resolve.
bool isOwnDescriptorDirectory(const std::filesystem::path& directory) {
    const std::string pid = std::to_string(::getpid());
    const std::string tid = std::to_string(::gettid());
    return directory == "/proc/" + pid + "/fd" || directory == "/proc/" + pid + "/task/" + tid + "/fd";
}

// A descriptor's entry name: a decimal number as /proc writes it (no sign, no leading
// zero).
int descriptorNumber(const std::string& leaf) {
    if (leaf.empty() || leaf.size() > 9 || (leaf[0] == '0' && leaf.size() > 1)) return -1;
    for (const char c : leaf)
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return -1;
    return std::stoi(leaf);
}

}  // namespace

int ownDescriptorNamedBy(const std::string& path) {
    // Each step resolves the directory and looks at the last name: a descriptor entry,
    // or a link to follow (which /dev/stdout is). The entries of /proc/self/fd are links
    // too, but to what the descriptor refers to, which may have no path at all.
    // As many links as the system follows in one path.
    constexpr int kLinksFollowed = 40;
    std::filesystem::path at(path);
    for (int links = 0; links < kLinksFollowed; ++links) {
        std::error_code error;
        const std::filesystem::path directory =
            std::filesystem::canonical(at.has_parent_path() ? at.parent_path() : std::filesystem::path("."), error);
        if (error) return -1;
        const std::string leaf = at.filename().string();
        if (isOwnDescriptorDirectory(directory)) {
            const int fd = descriptorNumber(leaf);
            return fd >= 0 && ::fcntl(fd, F_GETFD) != -1 ? fd : -1;
        }
        const std::filesystem::path entry = directory / leaf;
        if (leaf.empty() || !std::filesystem::is_symlink(entry, error)) return -1;
        const std::filesystem::path target = std::filesystem::read_symlink(entry, error);
        if (error) return -1;
        at = target.is_absolute() ? target : directory / target;
    }
    return -1;
}

bool namesStandardOutput(const std::string& path) {
    const int fd = ownDescriptorNamedBy(path);
    if (fd < 0) return false;
    if (fd == STDOUT_FILENO) return true;
    struct stat named {};
    struct stat out {};
    return ::fstat(fd, &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
}
