#pragma once
// The typed value of one field while it passes between its XML text and its legacy
// bytes. Every attribute a conversion needs is read from the field description at
// the moment of use, never cached. Conversions work in place in the fixed content
// and allocate nothing.
//
// The content is a byte string in the process code page; bytes past `length` are
// always zero. Conversions treat the content as text ending at the first zero byte
// or at `length`, whichever comes first.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/OutputDocument.h"
#include "common/XmlNode.h"

class DataCell {
public:
    static constexpr std::int32_t kCapacity = 1024;
    // getElementName writes at most this many bytes, terminating zero included.
    static constexpr std::int32_t kElementNameSize = 128;

    DataCell(std::int32_t fieldNumber, XmlNode fieldDescription);
    virtual ~DataCell() = default;
    DataCell(const DataCell&) = delete;
    DataCell& operator=(const DataCell&) = delete;

    // A cell is made and deleted for every field of every record: the storage of
    // deleted cells is kept (a small, bounded stock, one thread) and handed to the
    // next cell instead of going back to the heap each time.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // XML text -> legacy representation, in place (XML-to-legacy only).
    [[nodiscard]] virtual std::int32_t convertFromXML() { return 0; }
    // Legacy length rules of the field description (X12 and flat writers).
    [[nodiscard]] virtual std::int32_t fitToField() { return 0; }
    // Legacy bytes -> XML text, in place (legacy-to-XML only).
    [[nodiscard]] virtual std::int32_t convertToXML() { return 0; }

    // Replaces the content; 1 (buffer overflow message, content unchanged) above kCapacity.
    [[nodiscard]] std::int32_t putField(const char* bytes, std::int32_t count);
    // Appends one byte; 1 (buffer overflow message) when the cell is full.
    [[nodiscard]] std::int32_t putByte(char byte);
    // Copies the content (no terminating zero) to a buffer of at least kCapacity bytes.
    std::int32_t getField(char* destination) const;
    void clearField();

    std::int32_t getFieldNumber() const noexcept { return fieldNumber_; }
    std::int32_t getSubFieldNumber() const noexcept { return subFieldNumber_; }
    void setSubFieldNumber(std::int32_t n) noexcept { subFieldNumber_ = n; }

    // Pads to `minimum` (0: the number in MinLength) with the FillCharacter (default
    // blank): in front for 'R', behind for any other letter. 1 after a message when
    // the minimum or the FillCharacter is not supported (above kCapacity, negative,
    // too long a text).
    [[nodiscard]] std::int32_t padToMinimum(char justification, std::int32_t minimum);
    // Both pads expect length() <= newLength <= kCapacity; a larger newLength is
    // held to kCapacity so that the content buffer is never overrun.
    void padRight(std::int32_t newLength, char fill);
    void padLeft(std::int32_t newLength, char fill);
    void trimBlanks();
    void normalizeNumber();
    // Copies the ElementName attribute (code page, with a terminating zero) into a
    // buffer of kElementNameSize bytes; 1 after a message when it does not fit.
    [[nodiscard]] std::int32_t getElementName(char* destination) const;

    // Appends <ElementName>content</ElementName> to the record element; nothing for
    // an empty cell. DOM failures raise ComError.
    void appendToXML(OutputDocument::NodeId recordElement, OutputDocument& document) const;

    // Read access for the format layers and tests.
    const char* content() const noexcept { return content_; }
    std::int32_t length() const noexcept { return length_; }
    std::string_view text() const noexcept { return {content_, static_cast<std::size_t>(textLength())}; }
    XmlNode fieldDescription() const noexcept { return fieldDescription_; }

protected:
    // The three-line report of a value longer than its field that may not be truncated.
    void reportLengthError(std::int32_t maximum) const;
    // "Error - ..." when a conversion would grow the content past kCapacity.
    void reportCapacityError() const;

    // Number of content bytes before the first zero byte (at most length_).
    std::int32_t textLength() const noexcept;
    // Makes the content end at its first zero byte.
    void clipToText() noexcept;

    // The number in a required attribute (ComError when absent); 1 after a message when
    // the text is too long for a number.
    [[nodiscard]] std::int32_t readNumber(std::string_view attribute, long& value) const;
    // A length attribute (MinLength, MaxLength, Length): a number of 0 or more; for a
    // minimum or fixed width (`isWidth`) also at most kCapacity.
    [[nodiscard]] std::int32_t readLength(std::string_view attribute, bool isWidth, std::int32_t& value) const;
    // Fixed width, padding width and maximum of a field: a usable Length gives all
    // three, otherwise MinLength (padding) and MaxLength (maximum). The padding width
    // is 0 when Length is present with an empty text.
    [[nodiscard]] std::int32_t readFieldWidths(std::int32_t& fixedWidth, std::int32_t& paddingWidth,
                                               std::int32_t& maximum) const;
    // True when Truncatable is exactly "false" (ComError when absent).
    bool truncationForbidden() const;
    // Right-justifies a number in `paddingWidth` (padToMinimum with 'R'); when zero
    // fill went in front of a sign, the sign moves to the very front.
    [[nodiscard]] std::int32_t rightJustifyNumber(std::int32_t paddingWidth);
    // The fitToField of the date cells: padded on the right to Length when its number
    // is above 0, else to MinLength; no maximum.
    [[nodiscard]] std::int32_t padDateToWidth();
    // "Error - Date field in incorrect format: " and the content.
    void reportDateFormat() const;
    // Puts a minus sign back in front of the digits (X12 lengths do not count it).
    [[nodiscard]] std::int32_t restoreMinusSign();

    // Byte-level helpers; callers keep every index inside the content.
    void removeAt(std::int32_t position) noexcept;
    void insertAt(std::int32_t position, char byte, std::int32_t count) noexcept;
    void cutTo(std::int32_t newLength) noexcept;
    std::int32_t find(char byte) const noexcept;

    XmlNode fieldDescription_;
    char content_[kCapacity];
    std::int32_t length_ = 0;
    std::int32_t fieldNumber_;
    std::int32_t subFieldNumber_ = 0;
};
