// SPDX-License-Identifier: Apache-2.0
#pragma once
// A value as it may appear inside a one-line message.
#include <cstddef>
#include <string>
#include <string_view>

// At most `maxBytes` bytes of `value` (cut before a UTF-8 character, not inside one,
// and marked with "..."), with control characters shown as \xNN so that the
// message stays on one line.
std::string printableText(std::string_view value, std::size_t maxBytes = 80);

// A whole line as it is printed: control characters other than the tab shown as \xNN,
// so that no text taken from the input can make a line of its own ("Normal completion").
std::string printableLine(std::string_view line);

// At most `maxBytes` bytes of `bytes` (marked with "..." when cut) with every byte
// outside printable ASCII shown as \xNN: for bytes of a legacy file whose code page is
// not known to be the terminal's, where a stray byte is just what the reader must see.
std::string printableBytes(std::string_view bytes, std::size_t maxBytes = 80);
