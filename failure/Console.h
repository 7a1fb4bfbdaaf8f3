// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every message is one line: the text, a line end, then a flush of that stream,
// so standard output and standard error interleave in program order.
#include <string_view>

void writeOutLine(std::string_view text);
void writeErrLine(std::string_view text);
// Raw text without an added line end (help texts carry their own), flushed.
void writeOut(std::string_view text);
void writeErr(std::string_view text);

// From now on the lines for standard output go to standard error: the run's output file
// is its own standard output, whose data they would break up.
void moveOutputLinesToStandardError();
