// SPDX-License-Identifier: Apache-2.0
#pragma once
// UTF-8 at the byte level: the one place that knows how a character is encoded. The
// XML layer holds UTF-8; descriptions count their limits in characters.
#include <cstddef>
#include <string_view>

namespace utf8 {

// True for the bytes that continue a multi-byte sequence (10xxxxxx).
constexpr bool isContinuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// Decodes the sequence that starts at text[at]: its length in bytes with the code point
// in `codePoint`, or 0 when it is malformed (overlong forms, surrogates and values
// above U+10FFFF included).
std::size_t decode(std::string_view text, std::size_t at, unsigned& codePoint) noexcept;

// True when the whole text is well-formed UTF-8.
bool isValid(std::string_view text) noexcept;

// Number of characters, counting every byte that does not continue a sequence.
std::size_t characterCount(std::string_view text) noexcept;

// Length in bytes of the first character (0 for an empty text); a malformed start counts
// as one byte.
std::size_t firstCharacterLength(std::string_view text) noexcept;

// The largest length not above `maxBytes` that does not cut a character in two.
std::size_t cutPoint(std::string_view text, std::size_t maxBytes) noexcept;

// Length of the run of ASCII bytes at text[at], eight bytes at a time: most texts are
// mostly ASCII, and such a run needs no decoding.
std::size_t asciiRun(std::string_view text, std::size_t at) noexcept;

}  // namespace utf8
