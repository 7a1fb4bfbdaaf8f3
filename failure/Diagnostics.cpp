// SPDX-License-Identifier: Apache-2.0
#include "failure/Diagnostics.h"

namespace {
// Label and value go in as two separate entries, and an empty value drops its label too, so no
// label stands alone.
void addField(Failure& failure, const char* label, const std::string& value) {
    if (value.empty()) return;
    failure.err(label);
    failure.err(value);
}
}  // namespace

void addParseErrorReport(Failure& failure, const ParseError& error) {
    failure.err("");
    addField(failure, "Reason : ", error.reason);
    addField(failure, "Source Text : ", error.srcText);
    addField(failure, "File URL : ", error.url);
    // The three positions are written even when they are 0, unlike the text fields above.
    failure.err("Position in file = " + std::to_string(error.filepos));
    failure.err("Line             = " + std::to_string(error.line));
    failure.err("Position in line = " + std::to_string(error.linepos));
    failure.err("");
}

std::string bufferOverflowMessage(std::string_view qualifiedName) {
    std::string line = "Error - Buffer overflow in ";
    line.append(qualifiedName);
    return line;
}

// Declared [[noreturn]] in the header, so it depends on fail never returning. Callers that only
// need the text use bufferOverflowMessage.
void failBufferOverflow(std::string_view qualifiedName) { fail(bufferOverflowMessage(qualifiedName)); }

// Only builds the text; raising the failure is left to the caller.
std::string changedDocumentMessage(std::string_view path) {
    std::string line = "Error - The document ";
    line.append(path);
    line += " changed while it was read";
    return line;
}
