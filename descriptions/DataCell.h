// SPDX-License-Identifier: Apache-2.0
#pragma once
// The typed value of one field while it passes between its XML text and its legacy
// bytes. The attributes a conversion needs come from the compiled field description;
// the conversions work in place in the fixed content and allocate nothing. A
// conversion that cannot be made throws a Failure with its message lines; a required
// attribute that is absent raises the ComError of the missing attribute.
//
// The content is a byte string in the process code page; bytes past `length` are
// always zero. Conversions treat the content as text ending at the first zero byte or
// at `length`, whichever comes first.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "descriptions/DescriptionElement.h"
#include "text/CharacterMeasure.h"
#include "text/Limits.h"
#include "xml/OutputDocument.h"

class DataCell {
public:
    static constexpr std::int32_t kCapacity = limits::kCellCapacity;
    // getElementName writes at most this many bytes, terminating zero included.
    static constexpr std::int32_t kElementNameSize = static_cast<std::int32_t>(limits::kName) + 1;

    // `storage` holds kCapacity bytes, all zero, for the content; it outlives the cell
    // (a CellSlot provides it, and keeps it for the next cell).
    DataCell(char* storage, std::int32_t fieldNumber, const DescriptionElement& fieldDescription);
    virtual ~DataCell() = default;
    DataCell(const DataCell&) = delete;
    DataCell& operator=(const DataCell&) = delete;

    // Makes an empty cell (content all zero) the cell of another field.
    void renew(std::int32_t fieldNumber, const DescriptionElement& fieldDescription) noexcept;
    // Empties the content, clearing only the bytes in use.
    void empty() noexcept;

    // XML text -> legacy representation, in place (XML-to-legacy only).
    virtual void convertFromXML() {}
    // Legacy length rules of the field description (X12 and flat writers).
    virtual void fitToField() {}
    // Legacy bytes -> XML text, in place (legacy-to-XML only).
    virtual void convertToXML() {}

    // Replaces the content; the buffer overflow failure (content unchanged) above kCapacity.
    void putField(const char* bytes, std::int32_t count);
    // Appends one byte; the buffer overflow failure when the cell is full.
    void putByte(char byte) {
        if (length_ >= kCapacity) [[unlikely]]
            failFull();
        content_[length_++] = byte;
    }
    // Copies the content (no terminating zero) to a buffer of at least kCapacity bytes.
    std::int32_t getField(char* destination) const;
    void clearField();

    // Widths (Length, MinLength, MaxLength) count characters of this measure; null (the
    // default): bytes. Padding and cutting then keep to whole characters.
    void countWidthsIn(const CharacterMeasure* measure) noexcept { widthMeasure_ = measure; }
    // The content's width: its characters when widths count characters, else its bytes.
    std::int32_t width() const noexcept;

    std::int32_t getFieldNumber() const noexcept { return fieldNumber_; }
    std::int32_t getSubFieldNumber() const noexcept { return subFieldNumber_; }
    void setSubFieldNumber(std::int32_t n) noexcept { subFieldNumber_ = n; }

    // Pads to a width of `minimum` (0: the number in MinLength) with the FillCharacter
    // (default blank): in front for 'R', behind for any other letter. Fails when the
    // minimum or the FillCharacter is not supported (above kCapacity, negative, too long a
    // text), and when the padded content would not fit into the cell.
    void padToMinimum(char justification, std::int32_t minimum);
    // Both pads expect length() <= newLength <= kCapacity; a larger newLength is held to
    // kCapacity so that the content buffer is never overrun.
    void padRight(std::int32_t newLength, char fill);
    void padLeft(std::int32_t newLength, char fill);
    void trimBlanks();
    // Sign in front, blanks and leading zeros removed (0.50 gives .50); one zero stays
    // before a point that no digit follows (0. gives 0.).
    void normalizeNumber();
    // Copies the ElementName (code page, with a terminating zero) into a buffer of
    // kElementNameSize bytes; fails when it does not fit or has no code-page form.
    void getElementName(char* destination) const;

    // Appends <ElementName>content</ElementName> to the record element; nothing for an
    // empty cell. Failures of the document raise ComError.
    void appendToXML(OutputDocument& document, OutputDocument::NodeId recordElement) const;

    // True when the content holds a zero byte with text after it (not only blanks): the
    // text ends at that byte, and what follows would be lost.
    bool zeroCutsText() const noexcept;

    const char* content() const noexcept { return content_; }
    std::int32_t length() const noexcept { return length_; }
    std::string_view text() const noexcept { return {content_, static_cast<std::size_t>(textLength())}; }
    const DescriptionElement& fieldDescription() const noexcept { return *description_; }

protected:
    // The three-line report of a value longer than its field that may not be truncated.
    [[noreturn]] void failLength(std::int32_t maximum) const;
    // "Error - ..." when a conversion would grow the content past kCapacity.
    [[noreturn]] void failCapacity() const;
    // "Error - Date field in incorrect format: " and the content.
    [[noreturn]] void failDateFormat() const;

    // Number of content bytes before the first zero byte (at most length_).
    std::int32_t textLength() const noexcept;
    // Makes the content end at its first zero byte.
    void clipToText() noexcept;

    // The number in a required attribute; fails when its text is too long for a number.
    long readNumber(Attribute attribute) const;
    // A length attribute (MinLength, MaxLength, Length): a number of 0 or more; for a
    // minimum or fixed width (`isWidth`) also at most kCapacity.
    std::int32_t readLength(Attribute attribute, bool isWidth) const;
    // Fixed width, padding width and maximum of a field: a usable Length gives all
    // three, otherwise MinLength (padding) and MaxLength (maximum). The padding width
    // is 0 when Length is present with an empty text.
    struct Widths {
        std::int32_t fixed = 0;
        std::int32_t padding = 0;
        std::int32_t maximum = 0;
    };
    Widths readFieldWidths() const;
    // True when Truncatable is exactly "false" (ComError when absent).
    bool truncationForbidden() const { return description_->isFalse(Attribute::Truncatable); }
    // Right-justifies a number in `paddingWidth` (padToMinimum with 'R'); when zero fill
    // went in front of a sign, the sign moves to the very front.
    void rightJustifyNumber(std::int32_t paddingWidth);
    // The fitToField of the date cells: padded on the right to Length when its number
    // is above 0, else to MinLength; no maximum.
    void padDateToWidth();
    // Puts a minus sign back in front of the digits (X12 lengths do not count it).
    void restoreMinusSign();

    // Byte-level helpers; callers keep every index inside the content.
    void removeAt(std::int32_t position) noexcept;
    void insertAt(std::int32_t position, char byte, std::int32_t count) noexcept;
    void cutTo(std::int32_t newLength) noexcept;
    // Cuts to a width of at most `maximum` without cutting a character of a multi-byte
    // code page (UTF-8) in two.
    void cutToCharacters(std::int32_t maximum) noexcept;
    std::int32_t find(char byte) const noexcept;

    char* bytes() noexcept { return content_; }
    void setLength(std::int32_t length) noexcept { length_ = length; }

private:
    [[noreturn]] void failFull() const;

    char* content_;
    const DescriptionElement* description_;
    const CharacterMeasure* widthMeasure_ = nullptr;
    std::int32_t length_ = 0;
    std::int32_t fieldNumber_;
    std::int32_t subFieldNumber_ = 0;
};
