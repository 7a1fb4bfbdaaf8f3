// SPDX-License-Identifier: Apache-2.0
#include "text/CharacterMeasure.h"

#include <cstdlib>

#include "text/CodePage.h"
#include "text/Utf8.h"

namespace {

std::size_t oneByte(std::string_view, std::size_t) noexcept { return 1; }

// The lead byte tells the length; a byte that should continue the sequence and does not
// leaves the lead a character of its own.
std::size_t utf8Length(std::string_view text, std::size_t at) noexcept {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return length;
        if (!utf8::isContinuation(static_cast<unsigned char>(text[at + k]))) return 1;
    }
    return length;
}

}  // namespace

const CharacterMeasure& CharacterMeasure::utf8() noexcept {
    static const CharacterMeasure measure("UTF-8", utf8Length, false);
    return measure;
}

const CharacterMeasure& CharacterMeasure::singleByte() noexcept {
    static const CharacterMeasure measure("single-byte", oneByte, true);
    return measure;
}

const CharacterMeasure* CharacterMeasure::ofCodePage() noexcept {
    if (CodePage::isUtf8()) return &utf8();
    // The code page is the locale's character set.
    if (MB_CUR_MAX == 1) return &singleByte();
    return nullptr;
}

std::size_t CharacterMeasure::count(std::string_view text) const noexcept {
    if (singleByte_) return text.size();
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // An ASCII byte where a character starts is a character of its own in every
        // encoding that keeps ASCII's bytes.
        if (const std::size_t run = utf8::asciiRun(text, at); run > 0) {
            at += run;
            characters += run;
            continue;
        }
        at += length_(text, at);
        ++characters;
    }
    return characters;
}

bool CharacterMeasure::wholePrefix(std::string_view text, std::size_t characters, std::size_t& bytes) const noexcept {
    if (singleByte_) {
        bytes = characters < text.size() ? characters : text.size();
        return characters <= text.size();
    }
    std::size_t at = 0;
    std::size_t taken = 0;
    while (taken < characters && at < text.size()) {
        if (const std::size_t run = utf8::asciiRun(text, at); run > 0) {
            const std::size_t used = run < characters - taken ? run : characters - taken;
            at += used;
            taken += used;
            continue;
        }
        at += length_(text, at);
        ++taken;
    }
    bytes = at < text.size() ? at : text.size();
    return taken == characters && at <= text.size();
}

std::size_t CharacterMeasure::prefix(std::string_view text, std::size_t characters) const noexcept {
    std::size_t bytes = 0;
    static_cast<void>(wholePrefix(text, characters, bytes));
    return bytes;
}
