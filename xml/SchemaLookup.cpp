// SPDX-License-Identifier: Apache-2.0
#include "xml/SchemaLookup.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "xml/XmlErrors.h"

namespace xmlsupport {

namespace {

bool canOpen(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// The directory of the running program, read from the link /proc/self/exe; empty when that cannot
// be read.
std::string programDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

}  // namespace

bool SchemaLookup::resolve(const std::string& location, std::string& path, std::string& why) const {
    if (!resolveSchemaLocation(location, baseDir, path, why)) return false;
    if (canOpen(path)) return true;
    // Only a relative location may be looked for in the second directory; a URL or an absolute
    // path names one place.
    const bool relative = location.find("://") == std::string::npos && location.front() != '/';
    std::string other;
    std::string ignored;
    if (relative && !fallbackDir.empty() && resolveSchemaLocation(location, fallbackDir, other, ignored) &&
        canOpen(other)) {
        path = other;
        return true;
    }
    // The substitute stands in only for a file of exactly its name that cannot be read where it
    // was looked for.
    if (!substitutePath.empty() && std::filesystem::path(path).filename() == substituteName && canOpen(substitutePath))
        path = substitutePath;
    // Still true when nothing could be opened: path then holds the place under baseDir.
    return true;
}

const std::string& installedSchemaDirectory() {
    // Looked up once, at the first call.
    static const std::string directory = [] {
        const std::string program = programDirectory();
        if (program.empty()) return std::string();
        for (const char* relative : {"/../share/tavconv/schemas/", "/../../schemas/"}) {
            // A program in /opt/x/bin gives /opt/x/share/tavconv/schemas/ first, then
            // /opt/schemas/.
            const std::string candidate = std::filesystem::path(program + relative).lexically_normal().string();
            if (canOpen(candidate + "FileDescription.xsd")) return candidate;
        }
        return std::string();
    }();
    return directory;
}

}  // namespace xmlsupport
