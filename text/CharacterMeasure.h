// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the characters of legacy text begin, in the encoding of the legacy side: what a
// width counted in characters rather than bytes needs. Every measure is told by one
// function, the length of the character that starts at a byte; the rest (counting,
// cutting after n characters) follows from it. Two encodings are known: UTF-8, and the
// single-byte code pages, where every byte is a character.
//
// A malformed sequence counts as characters of one byte each, so that measuring never
// fails; the conversion of the text to XML reports it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class CharacterMeasure {
public:
    // The byte length of the character at text[at] (at < text.size()). When the text ends
    // inside the character, the length the character needs, beyond the end.
    using CharacterLength = std::size_t (*)(std::string_view text, std::size_t at) noexcept;

    static const CharacterMeasure& utf8() noexcept;
    static const CharacterMeasure& singleByte() noexcept;
    // The measure of the code page legacy text is in: UTF-8 or single-byte; null for a
    // code page of another multi-byte encoding, which is not measured.
    static const CharacterMeasure* ofCodePage() noexcept;

    const std::string& name() const noexcept { return name_; }
    bool isSingleByte() const noexcept { return singleByte_; }

    std::size_t characterLength(std::string_view text, std::size_t at) const noexcept { return length_(text, at); }
    // The number of characters of `text` (one the text ends inside counts).
    std::size_t count(std::string_view text) const noexcept;
    // The bytes of the first `characters` characters of `text` (all of it when it has
    // fewer); a character the text ends inside is included as far as it goes.
    std::size_t prefix(std::string_view text, std::size_t characters) const noexcept;
    // The same, telling also whether the text holds that many whole characters: false
    // when it has fewer, or the last of them runs past its end (more bytes are needed).
    bool wholePrefix(std::string_view text, std::size_t characters, std::size_t& bytes) const noexcept;

    CharacterMeasure(std::string name, CharacterLength length, bool singleByte)
        : name_(std::move(name)), length_(length), singleByte_(singleByte) {}

private:
    std::string name_;
    CharacterLength length_;
    bool singleByte_;
};
