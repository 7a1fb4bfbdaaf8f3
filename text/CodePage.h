// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process code page: the character encoding of the legacy side. Legacy bytes are
// text in this code page; the XML layer holds UTF-8. It is the character set of the
// locale unless an encoding is chosen for the run (EncodingChoice); in the C/POSIX
// locale it is ISO-8859-1, so that every byte round-trips.
//
// A chosen encoding must keep ASCII's bytes: the readers find delimiters, terminators
// and tags by their bytes, so every ASCII character has to be its own one byte, and no
// byte below 0x80 may stand inside another character. It is UTF-8 or takes one byte for
// every character, since values are cut and counted by characters only in those.
//
// The code page is each thread's own: iconv's conversion descriptors keep state and may
// not be shared, and the units of a run on several threads may each be in the encoding
// of their own description. A worker thread takes the setting of the thread that starts
// it (setting(), then adopt()).
#include <cstddef>
#include <string>
#include <string_view>

class CodePage {
public:
    // Reads the locale (setlocale(LC_ALL, "")) and makes its character set the code
    // page. False when the locale's character set cannot be converted.
    [[nodiscard]] static bool initialize();
    // The name of the code page in force, for messages.
    static const std::string& name();
    // The name of the locale initialize() read ("C", "C.UTF-8", "de_DE.ISO-8859-1"), for
    // messages.
    static const std::string& localeName();

    // Why the encoding `name` cannot be the code page, as the end of a sentence ("iconv
    // knows no such encoding"); empty when it can. The check is made once per name.
    [[nodiscard]] static std::string refusal(std::string_view name);
    // Makes the encoding `name`, one refusal() accepts, the code page: Changed when the
    // conversions change with it (texts converted before have to be converted again),
    // NotOpened (the code page stays as it was) when iconv cannot open it after all.
    enum class Use : unsigned char { Unchanged, Changed, NotOpened };
    [[nodiscard]] static Use use(std::string_view name);
    // Makes the locale's character set the code page again; true when that changes the
    // conversions.
    [[nodiscard]] static bool useLocale();
    // True when `name` names UTF-8 ("UTF-8", "utf8").
    static bool isUtf8Name(std::string_view name) noexcept;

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

    // What makes the code page of the calling thread: the locale's encoding and the one
    // chosen, if any.
    struct Setting {
        std::string locale;
        std::string chosen;
        bool chosenInForce = false;
        std::string localeName;
    };
    static Setting setting();
    // Makes `setting` the code page of the calling thread; false (nothing changed) when
    // an encoding of it cannot be opened.
    [[nodiscard]] static bool adopt(const Setting& setting);
};
