// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process code page: the character set of the locale. Legacy bytes are text in
// this code page; the XML layer holds UTF-8. In the C/POSIX locale the code page is
// ISO-8859-1, so that every byte round-trips.
#include <cstddef>
#include <string>
#include <string_view>

class CodePage {
public:
    // Reads the locale (setlocale(LC_ALL, "")) and prepares the conversions.
    // False when the locale's character set cannot be converted.
    [[nodiscard]] static bool initialize();
    static const std::string& name();

    // Appends the UTF-8 form of code-page bytes. False when a byte sequence is not
    // valid in the code page (out then holds the text up to that point).
    [[nodiscard]] static bool appendUtf8(std::string_view local, std::string& out);
    // Appends the code-page form of UTF-8 text. False when a character has no
    // representation in the code page or the UTF-8 is malformed.
    [[nodiscard]] static bool appendLocal(std::string_view utf8, std::string& out);

    enum class Result { Ok, TooLong, Unconvertible };
    // Converts UTF-8 into a fixed buffer of `capacity` bytes, leaving room for a
    // terminating zero; nothing past `capacity` is ever written.
    [[nodiscard]] static Result toLocal(std::string_view utf8, char* buffer, std::size_t capacity, std::size_t& length);
    // The same for a text of a parsed document, which the parser has found to be UTF-8
    // already: in the UTF-8 code page it is copied without checking it again.
    [[nodiscard]] static Result documentTextToLocal(std::string_view utf8, char* buffer, std::size_t capacity,
                                                    std::size_t& length);

    // True when the code page is UTF-8 itself (no conversion needed).
    static bool isUtf8();

    // For the Location line of a value the code page cannot take: the locale, the
    // variable that chose it, and how to choose another. `reading`: legacy bytes that are
    // not text of the code page; otherwise a character the code page has no form for.
    static std::string localeNote(bool reading);
};
