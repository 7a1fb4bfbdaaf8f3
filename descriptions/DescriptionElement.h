// SPDX-License-Identifier: Apache-2.0
#pragma once
// One element of a File Description Document, compiled when the document is loaded:
// its name, the attributes the programs read (as text, with their numbers, their
// code-page forms and the checks the conversions need, all made once), and its element
// children. The compiled elements mirror the document's elements one for one, so every
// walk over them (first child, next sibling, descendants by name) finds exactly what a
// walk over the document would; nothing reads the document again after loading.
//
// What is missing or unusable is kept as such: reading a missing attribute as text
// raises the ComError a read from the document would raise, at the moment it is read,
// and a value the code page cannot hold is reported by the conversion that needs it.
//
// Elements belong to the DescriptionTree that made them and live as long as it does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DescriptionTree;

// The attributes the programs read.
enum class Attribute : std::uint8_t {
    ElementName,
    TagValue,
    DataType,
    FieldNumber,
    SubFieldNumber,
    Offset,
    Length,
    MinLength,
    MaxLength,
    FillCharacter,
    Truncatable,
    DelimitText,
    Value,
    RecordTerminator,
    ColumnName,
};
inline constexpr std::size_t kAttributeCount = 15;
// The attribute's name in the document ("ElementName", ..., "value").
std::string_view attributeName(Attribute attribute) noexcept;

// The cell class a DataType selects (None when it selects none).
enum class CellType : std::uint8_t {
    None,
    Alphanumeric,
    Numeric,
    X12Numeric,
    Decimal,
    X12Decimal,
    DateYYYYMMDD,
    X12Date,
    DateMMDDYYYY,
    X12Time,
};

// A description text converted to the process code page, or why it could not be.
struct LocalText {
    enum class Status : std::uint8_t { Ok, TooLong, Unconvertible };
    Status status = Status::Ok;
    std::string text;
};

// A fill character in the code page, or why there is none.
struct FillByte {
    // MultiByte: the character takes more than one byte in the code page, so it cannot
    // fill a field byte by byte.
    enum class Status : std::uint8_t { Absent, Ok, TooLong, Unconvertible, MultiByte };
    Status status = Status::Absent;
    char byte = ' ';
};

// One attribute as compiled: whether it is there, its text (UTF-8), its number (the
// text read as a decimal integer) and whether the text is exactly "false".
struct AttributeValue {
    bool present = false;
    bool isFalse = false;
    // The number is usable as a width (0 to the capacity of a cell) or as a maximum (0 or
    // more), and `length` holds it (a maximum above the capacity held as capacity + 1).
    bool isWidth = false;
    bool isMaximum = false;
    std::int32_t length = 0;
    long number = 0;
    std::string text;
};

// The descendant lists of record descriptions that the format layers walk.
enum class FieldList : std::uint8_t { Columns, FlatFields, Composites };

class DescriptionElement {
public:
    // An element with no name and no attributes; a DescriptionTree fills in the others.
    DescriptionElement() = default;
    DescriptionElement(const DescriptionElement&) = delete;
    DescriptionElement& operator=(const DescriptionElement&) = delete;

    std::string_view name() const noexcept { return name_; }
    long line() const noexcept { return line_; }
    // The path of the File Description Document it belongs to.
    const std::string& documentPath() const noexcept;
    // "element <Name> (file.xml line 12)", as the XML layer names an element.
    std::string describe() const;

    bool has(Attribute attribute) const noexcept { return attributes_[index(attribute)].present; }
    std::optional<std::string_view> attribute(Attribute attribute) const noexcept;
    // The attribute's text (UTF-8); ComError 0x80020005 naming the attribute and the
    // element when it is absent.
    std::string_view text(Attribute attribute) const;
    // The text read as a decimal integer (leading blanks and a sign accepted, digits up
    // to the first other character, no digits give 0); ComError when absent.
    long number(Attribute attribute) const;
    // The same without the check, for an attribute known to be present.
    long numberOf(Attribute attribute) const noexcept { return attributes_[index(attribute)].number; }
    // The compiled attribute itself, present or not (for checks on the hot path that
    // fall back to text() for the failure).
    const AttributeValue& value(Attribute attribute) const noexcept { return attributes_[index(attribute)]; }

    const DescriptionElement* parent() const noexcept { return parent_; }
    // GroupDescription elements from this one up to the root, this one included.
    std::size_t groupDepth() const noexcept { return groupDepth_; }
    const DescriptionElement* firstElementChild() const noexcept {
        return children_.empty() ? nullptr : children_.front();
    }
    const DescriptionElement* nextElementSibling() const noexcept { return nextSibling_; }
    std::span<const DescriptionElement* const> children() const noexcept { return children_; }
    // The descendants of that name, in document order.
    std::span<const DescriptionElement* const> descendants(std::string_view name) const;
    std::span<const DescriptionElement* const> descendants(FieldList list) const noexcept {
        return lists_[static_cast<std::size_t>(list)];
    }
    const DescriptionElement* firstDescendant(std::string_view name) const;

    // What the cells read, made once (the code-page forms again when the code page
    // changes, DescriptionTree::localize).
    CellType cellType() const noexcept { return cellType_; }
    // The DataType in the code page (held in 32 bytes: at most 31 characters).
    const LocalText& localDataType() const noexcept { return localDataType_; }
    // The number after the first "N" of the DataType (0 without one).
    long impliedDecimals() const noexcept { return impliedDecimals_; }
    // ElementName in the code page (held in 128 bytes) and TagValue (held in 1024).
    const LocalText& localElementName() const noexcept { return localElementName_; }
    const LocalText& localTagValue() const noexcept { return localTagValue_; }
    // The fill character as padding reads it (up to three characters, the first byte of
    // their code-page form), and as the flat writer reads it (the first character alone).
    const FillByte& paddingFill() const noexcept { return paddingFill_; }
    const FillByte& firstCharacterFill() const noexcept { return firstCharacterFill_; }
    // True when the attribute's text is exactly "false"; ComError when it is absent.
    bool isFalse(Attribute attribute) const;
    // The TagValue in the code page, as records are matched and written with it. Fails
    // when it is longer than 1023 bytes there or has no code-page form; a missing
    // TagValue raises ComError.
    std::string_view tag() const;

private:
    friend class DescriptionTree;

    static constexpr std::size_t index(Attribute attribute) noexcept { return static_cast<std::size_t>(attribute); }
    [[noreturn]] void throwMissing(Attribute attribute) const;

    const DescriptionTree* tree_ = nullptr;
    std::string name_;
    long line_ = 0;
    std::size_t order_ = 0;       // position in document order
    std::size_t subtreeEnd_ = 0;  // order of the last descendant (order_ when none)
    std::size_t groupDepth_ = 0;  // GroupDescription elements up to the root
    std::array<AttributeValue, kAttributeCount> attributes_{};
    const DescriptionElement* parent_ = nullptr;
    const DescriptionElement* nextSibling_ = nullptr;
    std::vector<const DescriptionElement*> children_;
    std::array<std::span<const DescriptionElement* const>, 3> lists_{};

    CellType cellType_ = CellType::None;
    LocalText localDataType_;
    long impliedDecimals_ = 0;
    LocalText localElementName_;
    LocalText localTagValue_;
    FillByte paddingFill_;
    FillByte firstCharacterFill_;
};

// The element `element` points to; ComError 0x80004003 ("<what> is missing") when it is
// null, as a call through a missing node of the document raises.
const DescriptionElement& required(const DescriptionElement* element, std::string_view what);
// The same for the element `name` (a setting, or a description) that `element` was
// looked up as in `container` (the document's root, an element that holds settings, the
// grammar): the ComError's Location line names the container, its line, and what to add
// (without a container, the ComError alone).
const DescriptionElement& requiredIn(const DescriptionElement* element, std::string_view name,
                                     const DescriptionElement* container);
