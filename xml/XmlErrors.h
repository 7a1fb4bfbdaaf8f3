// SPDX-License-Identifier: Apache-2.0
#pragma once
// Collection of libxml2's errors during one operation, and the library's setup
// (silent error handlers, no network, local files only).
#include <string>
#include <string_view>

#include "failure/ParseError.h"
#include "xml/XmlLibrary.h"

struct _xmlError;

namespace xmlsupport {

// While alive, the first error (and the count) that libxml2 reports is kept here.
class ErrorCollector {
public:
    ErrorCollector();
    ~ErrorCollector();
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    bool any() const noexcept { return count_ > 0; }
    const std::string& message() const noexcept { return message_; }
    const std::string& file() const noexcept { return file_; }
    long line() const noexcept { return line_; }
    long column() const noexcept { return column_; }
    int code() const noexcept { return code_; }

    void record(const _xmlError* error);

private:
    ErrorCollector* previous_;
    int count_ = 0;
    int code_ = 0;
    std::string message_;
    std::string file_;
    long line_ = 0;
    long column_ = 0;
};

// Fills the position fields of `error` (file position, source text) from the file, or
// from the document's text when it is at hand.
void locateInFile(ParseError& error, const std::string& path, long line, long column);
void locateInText(ParseError& error, std::string_view text, long line, long column);

// A schema location as a local path: resolves a relative one against `baseDir`;
// false (with `why`) for a location that is not a local file.
bool resolveSchemaLocation(const std::string& location, const std::string& baseDir, std::string& path,
                           std::string& why);

}  // namespace xmlsupport
