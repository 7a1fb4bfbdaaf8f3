#pragma once
// The typed value of one field while it passes between its XML text and its legacy
// bytes. Every attribute a conversion needs is read from the field description at
// the moment of use, never cached. Conversions work in place in the fixed content
// and allocate nothing.
#include <cstddef>
#include <cstdint>

#include "common/OutputDocument.h"
#include "common/XmlNode.h"

class DataCell {
public:
    static constexpr std::int32_t kCapacity = 1024;

    DataCell(std::int32_t fieldNumber, XmlNode fieldDescription);
    virtual ~DataCell() = default;
    DataCell(const DataCell&) = delete;
    DataCell& operator=(const DataCell&) = delete;

    // XML text -> legacy representation, in place (XML-to-legacy only).
    [[nodiscard]] virtual std::int32_t convertFromXML() { return 0; }
    // Legacy length rules of the field description (X12 and flat writers).
    [[nodiscard]] virtual std::int32_t fitToField() { return 0; }
    // Legacy bytes -> XML text, in place (legacy-to-XML only).
    [[nodiscard]] virtual std::int32_t convertToXML() { return 0; }

    [[nodiscard]] std::int32_t putField(const char* bytes, std::int32_t count);
    [[nodiscard]] std::int32_t putByte(char byte);
    // Copies the content (no terminating zero) to a buffer of at least kCapacity bytes.
    std::int32_t getField(char* destination) const;
    void clearField();

    std::int32_t getFieldNumber() const noexcept { return fieldNumber_; }
    std::int32_t getSubFieldNumber() const noexcept { return subFieldNumber_; }
    void setSubFieldNumber(std::int32_t n) noexcept { subFieldNumber_ = n; }

    void padToMinimum(char justification, std::int32_t minimum);
    void padRight(std::int32_t newLength, char fill);
    void padLeft(std::int32_t newLength, char fill);
    void trimBlanks();
    void normalizeNumber();
    // Copies the ElementName attribute (with a terminating zero) into a 128-byte buffer.
    void getElementName(char* destination) const;

    // Appends <ElementName>content</ElementName> to the record element; nothing for
    // an empty cell.
    void appendToXML(OutputDocument::NodeId recordElement, OutputDocument& document) const;

    // Read access for the format layers and tests.
    const char* content() const noexcept { return content_; }
    std::int32_t length() const noexcept { return length_; }
    XmlNode fieldDescription() const noexcept { return fieldDescription_; }

protected:
    // The three-line report of a value longer than its field that may not be truncated.
    void reportLengthError(std::int32_t maximum) const;

    XmlNode fieldDescription_;
    char content_[kCapacity];
    std::int32_t length_ = 0;
    std::int32_t fieldNumber_;
    std::int32_t subFieldNumber_ = 0;
};
