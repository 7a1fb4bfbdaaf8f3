// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlErrors.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemastypes.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

#include "io/RegularFile.h"

namespace xmlsupport {

namespace {

ErrorCollector*& currentCollector() {
    static thread_local ErrorCollector* current = nullptr;
    return current;
}

void structuredHandler(void*, xmlErrorPtr error) {
    if (ErrorCollector* c = currentCollector()) c->record(error);
}

void genericHandler(void*, const char*, ...) {}

xmlExternalEntityLoader defaultLoader = nullptr;

bool isLocal(const char* url) {
    if (url == nullptr) return false;
    std::string_view u(url);
    auto colon = u.find("://");
    if (colon == std::string_view::npos) return true;
    return u.substr(0, colon) == "file";
}

// The local path a URL of the loader names: "file://" (with an empty or local host)
// taken off.
std::string localPath(std::string_view url) {
    constexpr std::string_view kFile = "file://";
    if (url.substr(0, kFile.size()) != kFile) return std::string(url);
    url.remove_prefix(kFile.size());
    if (url.substr(0, 9) == "localhost") url.remove_prefix(9);
    return std::string(url);
}

// The loader reads schemas and the schemas they include or import, nothing else: only
// local regular files (no network, no FIFO or device that would hold the run), and no
// external entity or external DTD subset inside a document being parsed (the loader is
// asked for those while a document is open, and for a schema file before it is).
xmlParserInputPtr localOnlyLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    if (!isLocal(url)) return nullptr;
    if (ctxt != nullptr && ctxt->inputNr > 0) return nullptr;
    if (!isRegularFile(localPath(url))) return nullptr;
    return defaultLoader(url, id, ctxt);
}

}  // namespace

void initializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // The built-in types of XML Schema are made once for the process, on first use
        // and without a lock: before any thread of a run compiles a schema.
        xmlSchemaInitTypes();
        xmlSetGenericErrorFunc(nullptr, genericHandler);
        xmlSetStructuredErrorFunc(nullptr, structuredHandler);
        defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(localOnlyLoader);
    });
}

ErrorCollector::ErrorCollector() : previous_(currentCollector()) {
    initializeLibrary();
    // Handlers are per thread in libxml2; set them for this thread too.
    xmlSetGenericErrorFunc(nullptr, genericHandler);
    xmlSetStructuredErrorFunc(nullptr, structuredHandler);
    currentCollector() = this;
}

ErrorCollector::~ErrorCollector() { currentCollector() = previous_; }

void ErrorCollector::record(const _xmlError* error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    if (count_++ > 0) return;
    code_ = error->code != 0 ? error->code : 1;
    message_ = error->message ? error->message : "unknown error";
    while (!message_.empty() && (message_.back() == '\n' || message_.back() == '\r')) message_.pop_back();
    file_ = error->file ? error->file : "";
    line_ = error->line;
    column_ = error->int2;
}

namespace {
// The source text is the line itself, cut at 200 bytes, without its line end.
void takeLine(ParseError& error, std::string text, long offset, long column) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    error.srcText = std::move(text);
    error.filepos = offset + (column > 0 ? column - 1 : 0);
}
constexpr std::size_t kShownLine = 200;
}  // namespace

void locateInFile(ParseError& error, const std::string& path, long line, long column) {
    error.line = line;
    error.linepos = column;
    error.filepos = 0;
    if (line <= 0) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    long current = 1;
    long offset = 0;
    char c;
    while (current < line && in.get(c)) {
        ++offset;
        if (c == '\n') ++current;
    }
    if (current != line) return;
    std::string text;
    while (in.get(c) && c != '\n' && text.size() < kShownLine) text.push_back(c);
    takeLine(error, std::move(text), offset, column);
}

void locateInText(ParseError& error, std::string_view text, long line, long column) {
    error.line = line;
    error.linepos = column;
    error.filepos = 0;
    if (line <= 0) return;
    long current = 1;
    std::size_t at = 0;
    while (current < line && at < text.size()) {
        if (text[at++] == '\n') ++current;
    }
    if (current != line) return;
    std::size_t end = at;
    while (end < text.size() && text[end] != '\n' && end - at < kShownLine) ++end;
    takeLine(error, std::string(text.substr(at, end - at)), static_cast<long>(at), column);
}

bool resolveSchemaLocation(const std::string& location, const std::string& baseDir, std::string& path,
                           std::string& why) {
    std::string loc = location;
    auto scheme = loc.find("://");
    if (scheme != std::string::npos) {
        if (loc.compare(0, scheme, "file") != 0) {
            why = "The schema location '" + location + "' is not a local file; only local schema files are used";
            return false;
        }
        loc = loc.substr(scheme + 3);
        // file://host/path: only the local host (empty or "localhost") is accepted.
        if (!loc.empty() && loc[0] != '/') {
            auto slash = loc.find('/');
            std::string host = loc.substr(0, slash);
            if (host != "localhost" || slash == std::string::npos) {
                why = "The schema location '" + location + "' is not a local file; only local schema files are used";
                return false;
            }
            loc = loc.substr(slash);
        }
    }
    if (loc.empty()) {
        why = "The schema location is empty";
        return false;
    }
    std::filesystem::path p(loc);
    if (p.is_relative()) p = std::filesystem::path(baseDir.empty() ? "." : baseDir) / p;
    path = p.lexically_normal().string();
    return true;
}

}  // namespace xmlsupport
