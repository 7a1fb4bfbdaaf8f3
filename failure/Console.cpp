// SPDX-License-Identifier: Apache-2.0
#include "failure/Console.h"

#include <cstdio>

namespace {
bool outputLinesToError = false;

std::FILE* outputLines() { return outputLinesToError ? stderr : stdout; }

void put(std::FILE* stream, std::string_view text, bool newline) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    if (newline) std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void writeOutLine(std::string_view text) { put(outputLines(), text, true); }
void writeErrLine(std::string_view text) { put(stderr, text, true); }
void writeOut(std::string_view text) { put(outputLines(), text, false); }
void writeErr(std::string_view text) { put(stderr, text, false); }

void moveOutputLinesToStandardError() { outputLinesToError = true; }
