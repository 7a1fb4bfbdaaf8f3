/*
 * Writes errors to the console as labelled lines. A ComError gets its code and message, then
 * source and description where present; a ParseError gets its texts and its position. The small
 * helpers format the codes and leave out empty fields.
 */
#include "common/Diagnostics.h"

#include <cstdio>
#include <string>

#include "common/Console.h"

namespace {
// Pads to eight digits, so code 5 would print as 00000005.
std::string hex8(HRESULT code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(code));
    return buffer;
}

std::string messageFor(HRESULT code) {
    std::string text = statusMessageText(code);
    if (!text.empty()) return text;
    char buffer[64];
    // Codes above 0x80040200 up to 0x8004FFFF are shown as their distance from that base:
    // 0x80040205 gives "IDispatch error #5". The base itself falls through to the unknown text.
    if (code >= 0x80040200u && code <= 0x8004FFFFu && code != 0x80040200u)
        std::snprintf(buffer, sizeof buffer, "IDispatch error #%d", static_cast<int>(code - 0x80040200u));
    else
        std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return buffer;
}

void reportField(const char* label, const std::string& value) {
    // An empty value drops its label too, so no heading stands without text.
    if (value.empty()) return;
    writeErrLine(label);
    writeErrLine(value);
}
}  // namespace

void reportComError(const ComError& error) {
    writeErrLine("COM Error");
    writeErrLine("Code = " + hex8(error.code()));
    writeErrLine("Message = " + messageFor(error.code()));
    if (error.hasErrorInfo()) {
        if (!error.source().empty()) writeErrLine("Source = " + error.source());
        if (!error.description().empty()) writeErrLine("Description = " + error.description());
    }
}

void reportParseError(const ParseError& error) {
    writeErrLine("");
    reportField("Reason : ", error.reason);
    reportField("Source Text : ", error.srcText);
    reportField("File URL : ", error.url);
    writeErrLine("Position in file = " + std::to_string(error.filepos));
    writeErrLine("Line             = " + std::to_string(error.line));
    writeErrLine("Position in line = " + std::to_string(error.linepos));
    writeErrLine("");
}

void reportBufferOverflow(std::string_view qualifiedName) {
    std::string line = "Error - Buffer overflow in ";
    line.append(qualifiedName);
    writeErrLine(line);
}
