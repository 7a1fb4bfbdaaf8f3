// SPDX-License-Identifier: Apache-2.0
#include "failure/Console.h"

#include <cstdio>

namespace {
void put(std::FILE* stream, std::string_view text, bool newline) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    if (newline) std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void writeOutLine(std::string_view text) { put(stdout, text, true); }
void writeErrLine(std::string_view text) { put(stderr, text, true); }
void writeOut(std::string_view text) { put(stdout, text, false); }
void writeErr(std::string_view text) { put(stderr, text, false); }
