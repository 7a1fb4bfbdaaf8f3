// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which character encoding the legacy side of a run is in, by precedence:
//   1. the Encoding setting of the File Description Document in use,
//   2. the environment variable TAVENCODING (empty counts as unset),
//   3. a UTF-8 byte-order mark at the start of the legacy input (it means UTF-8),
//   4. the locale (LC_ALL, LC_CTYPE, LANG), as CodePage reads it.
// The owner tells the choice what it learns (a description is loaded, the input is
// opened) and applies it, which makes the chosen encoding the code page. The same run
// then converts alike under cron, `env -i` or an interactive shell once its description
// or its byte-order mark says what the text is.
#include <string>
#include <string_view>

class EncodingChoice {
public:
    // The Encoding setting of the description in use (empty: it has none), and the
    // description's path for messages.
    void setDescription(std::string_view encoding, std::string_view descriptionPath);
    // Whether the legacy input `inputName` begins with a UTF-8 byte-order mark.
    void setInput(bool byteOrderMark, std::string_view inputName);

    // Makes the chosen encoding the code page. True when that changed the conversions,
    // so that texts converted before (a description's) have to be converted again.
    // Fails when TAVENCODING names an encoding that cannot be used (whether or not a
    // description's setting comes first), and when the input begins with a byte-order
    // mark but the setting in force names another encoding than UTF-8.
    [[nodiscard]] bool apply() const;

    // The "Error - " line that says why `encoding`, named by `namedBy` ("TAVENCODING",
    // "the Encoding setting of d.xml"), cannot be used; empty when it can.
    static std::string refusalMessage(std::string_view encoding, std::string_view namedBy);

    // What the Location line of a failure adds when a value has no form in the code page
    // in force (Reading: bytes of the input that are no text in it; Writing: a character
    // it lacks): the encoding, what chose it (the last apply() of the run: a setting,
    // TAVENCODING, a byte-order mark or the locale, which is named), and after "fix:"
    // how to choose another.
    enum class Direction : unsigned char { Reading, Writing };
    static std::string valueNote(Direction direction);

private:
    std::string description_;
    std::string descriptionPath_;
    bool byteOrderMark_ = false;
    std::string inputName_;
};
