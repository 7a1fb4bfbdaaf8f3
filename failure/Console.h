// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every message is one line: the text and its line end, written to the stream at once
// (nothing is buffered), so standard output and standard error interleave in program
// order.
#include <string_view>

void writeOutLine(std::string_view text);
void writeErrLine(std::string_view text);
// Raw text without an added line end (help texts carry their own).
void writeOut(std::string_view text);
void writeErr(std::string_view text);
