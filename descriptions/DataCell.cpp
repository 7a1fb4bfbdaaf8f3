// SPDX-License-Identifier: Apache-2.0
#include "descriptions/DataCell.h"

#include <cstring>
#include <string>

#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "text/CodePage.h"
#include "text/Utf8.h"

namespace {

// Numeric attributes are short decimal numbers; longer texts are refused rather than
// read into a bigger work buffer.
constexpr std::size_t kMaxNumberText = limits::kNumberText;

// A blank is a space or a control character; bytes from 0x80 up are text.
bool isBlank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }

[[noreturn]] void failWith(std::string_view a, std::string_view b) {
    std::string line;
    line.reserve(a.size() + b.size());
    line.append(a).append(b);
    fail(std::move(line));
}

}  // namespace

// The storage is borrowed, not owned: it must offer kCapacity bytes, zero at the start, and
// outlive the cell. The description is kept by address and must outlive it too.
DataCell::DataCell(char* storage, std::int32_t fieldNumber, const DescriptionElement& fieldDescription)
    : content_(storage), description_(&fieldDescription), fieldNumber_(fieldNumber) {}

// Content and length are left alone, so empty() has to come first or the old value would show up
// under the new field.
void DataCell::renew(std::int32_t fieldNumber, const DescriptionElement& fieldDescription) noexcept {
    description_ = &fieldDescription;
    fieldNumber_ = fieldNumber;
    subFieldNumber_ = 0;
}

// Clearing length_ bytes is enough only while the bytes past length_ are zero. That is why each
// method here that shortens the content also zeroes the tail it gives up.
void DataCell::empty() noexcept {
    if (length_ > 0) std::memset(content_, 0, static_cast<std::size_t>(length_));
    length_ = 0;
}

void DataCell::failFull() const { failBufferOverflow("DataCell::putByte"); }

void DataCell::putField(const char* bytes, std::int32_t count) {
    if (count < 0 || count > kCapacity) failBufferOverflow("DataCell::putField");
    // The source may lie inside the content itself (normalizeNumber), hence memmove.
    if (count > 0) std::memmove(content_, bytes, static_cast<std::size_t>(count));
    // Zeroed after the move, because the source may reach into this tail: 20240131 taken from
    // content_ + 2 with count 6 leaves 240131, and then the last two bytes are cleared.
    if (length_ > count) std::memset(content_ + count, 0, static_cast<std::size_t>(length_ - count));
    length_ = count;
}

// The destination needs room for length_ bytes. No terminating zero is written, so the caller has
// to use the returned count.
std::int32_t DataCell::getField(char* destination) const {
    if (length_ > 0) std::memcpy(destination, content_, static_cast<std::size_t>(length_));
    return length_;
}

// Clears the whole buffer whatever length_ says, unlike empty().
void DataCell::clearField() {
    std::memset(content_, 0, static_cast<std::size_t>(kCapacity));
    length_ = 0;
}

// The first zero byte ends the text even when length_ reaches further: A, B, zero, C, D has
// length_ 5 and text length 2.
std::int32_t DataCell::textLength() const noexcept {
    if (length_ <= 0) return 0;
    const void* zero = std::memchr(content_, 0, static_cast<std::size_t>(length_));
    return zero ? static_cast<std::int32_t>(static_cast<const char*>(zero) - content_) : length_;
}

void DataCell::clipToText() noexcept { cutTo(textLength()); }

// Tells whether clipToText() would lose real text. Blanks and further zero bytes after the first
// zero do not count, as isBlank() accepts both.
bool DataCell::zeroCutsText() const noexcept {
    for (std::int32_t i = textLength(); i < length_; ++i)
        if (!isBlank(content_[i])) return true;
    return false;
}

// Only shortens: a larger length is ignored and a negative one counts as 0.
void DataCell::cutTo(std::int32_t newLength) noexcept {
    if (newLength < 0) newLength = 0;
    if (newLength >= length_) return;
    std::memset(content_ + newLength, 0, static_cast<std::size_t>(length_ - newLength));
    length_ = newLength;
}

// The unit depends on widthMeasure_: bytes without one, otherwise whatever the measure counts.
// Compare field widths with this value, and buffer space with length_.
std::int32_t DataCell::width() const noexcept {
    if (widthMeasure_ == nullptr) return length_;
    return static_cast<std::int32_t>(
        widthMeasure_->count(std::string_view(content_, static_cast<std::size_t>(length_))));
}

// The maximum is in the unit of width(). The early return compares it with bytes, which holds
// because a character takes at least one byte. The result may stay below the maximum when the last
// character would not fit whole, so a caller that needs a full field must pad again.
void DataCell::cutToCharacters(std::int32_t maximum) noexcept {
    if (maximum < 0) maximum = 0;
    if (maximum >= length_) return;
    if (widthMeasure_ != nullptr)
        maximum = static_cast<std::int32_t>(widthMeasure_->prefix(
            std::string_view(content_, static_cast<std::size_t>(length_)), static_cast<std::size_t>(maximum)));
    else if (CodePage::isUtf8())
        maximum = static_cast<std::int32_t>(utf8::cutPoint(
            std::string_view(content_, static_cast<std::size_t>(length_)), static_cast<std::size_t>(maximum)));
    cutTo(maximum);
}

// A position outside the content is ignored. The byte freed at the end is zeroed to keep the tail
// clear.
void DataCell::removeAt(std::int32_t position) noexcept {
    if (position < 0 || position >= length_) return;
    std::memmove(content_ + position, content_ + position + 1, static_cast<std::size_t>(length_ - position - 1));
    content_[--length_] = 0;
}

// Does nothing, without a message, when the bytes do not fit or the position is out of range; a
// caller that cannot lose the insertion must check the room first. A position equal to length_
// appends.
void DataCell::insertAt(std::int32_t position, char byte, std::int32_t count) noexcept {
    if (position < 0 || position > length_ || count <= 0 || length_ + count > kCapacity) return;
    std::memmove(content_ + position + count, content_ + position, static_cast<std::size_t>(length_ - position));
    std::memset(content_ + position, byte, static_cast<std::size_t>(count));
    length_ += count;
}

// Searches only up to the first zero byte, and gives -1 when the byte is not there.
std::int32_t DataCell::find(char byte) const noexcept {
    const void* hit = std::memchr(content_, byte, static_cast<std::size_t>(textLength()));
    return hit ? static_cast<std::int32_t>(static_cast<const char*>(hit) - content_) : -1;
}

long DataCell::readNumber(Attribute attribute) const {
    const std::string_view text = description_->text(attribute);
    if (text.size() > kMaxNumberText)
        failWith("Error - " + std::string(attributeName(attribute)) + " value too long for a number : ", text);
    return description_->numberOf(attribute);
}

// isWidth selects the rule: a width must fit the buffer, while a maximum may be any number from 0
// up.
std::int32_t DataCell::readLength(Attribute attribute, bool isWidth) const {
    // The compiled checks first: this runs for every field.
    const AttributeValue& value = description_->value(attribute);
    // A value already marked as valid for this use carries its length. The rest go through
    // readNumber(), which is also where unusable texts get their message.
    if (isWidth ? value.isWidth : value.isMaximum) [[likely]]
        return value.length;
    const long number = readNumber(attribute);
    // For kCapacity + 5, a width fails here, but a maximum passes and is returned as kCapacity +
    // 1.
    if (number < 0 || (isWidth && number > kCapacity)) {
        const std::string expected = isWidth
                                         ? " value not supported (0 to " + std::to_string(kCapacity) + " expected) : "
                                         : std::string(" value not supported (0 or more expected) : ");
        failWith("Error - " + std::string(attributeName(attribute)) + expected, description_->text(attribute));
    }
    // Below kCapacity, or a maximum that no content can exceed anyway.
    return number > kCapacity ? kCapacity + 1 : static_cast<std::int32_t>(number);
}

// A positive Length decides alone: Length 10 gives padding 10 and maximum 10, and the other two
// attributes are not read. Without Length they come from MinLength and MaxLength. A Length of 0
// gives padding 0, which padToMinimum() takes as a request to read MinLength itself.
DataCell::Widths DataCell::readFieldWidths() const {
    Widths widths;
    const auto lengthText = description_->attribute(Attribute::Length);
    if (!lengthText) {
        widths.padding = readLength(Attribute::MinLength, true);
    } else if (!lengthText->empty()) {
        widths.fixed = readLength(Attribute::Length, true);
        widths.padding = widths.fixed;
    }
    if (widths.fixed > 0) {
        widths.maximum = widths.fixed;
        return widths;
    }
    widths.maximum = readLength(Attribute::MaxLength, false);
    return widths;
}

void DataCell::rightJustifyNumber(std::int32_t paddingWidth) {
    const char first = length_ > 0 ? content_[0] : 0;
    const std::int32_t before = length_;
    padToMinimum('R', paddingWidth);
    // Besides the growth, this is the index to which padding on the left has moved the sign: 3 in
    // 000-12.
    const std::int32_t added = length_ - before;
    // With a zero fill the sign leads: 000-12 becomes -00012. A blank fill keeps the
    // sign next to the digits.
    if ((first == '+' || first == '-') && added > 0 && content_[0] == '0') {
        content_[0] = first;
        content_[added] = '0';
    }
}

void DataCell::restoreMinusSign() {
    // insertAt() would silently skip the sign in a full buffer and turn a negative number into a
    // positive one.
    if (length_ >= kCapacity) failCapacity();
    insertAt(0, '-', 1);
}

// A minimum of 0 means MinLength, not "no padding". R puts the fill on the left, any other letter
// on the right. Content that is wide enough stays unchanged; nothing is cut here.
void DataCell::padToMinimum(char justification, std::int32_t minimum) {
    if (minimum == 0) {
        minimum = readLength(Attribute::MinLength, true);
    } else if (minimum > kCapacity) {
        failWith("Error - minimum length above " + std::to_string(kCapacity) + " not supported : ",
                 std::to_string(minimum));
    }
    // Width and length_ can differ: 5 characters in 7 bytes with minimum 8 need 3 fill bytes and
    // end at 10 bytes.
    const std::int32_t width = this->width();
    if (width >= minimum) return;
    // Each fill character is one byte, so the content grows by the characters missing.
    const std::int32_t newLength = length_ + (minimum - width);
    // The minimum fits the buffer by now, but multi-byte content can still push the byte length
    // past it.
    if (newLength > kCapacity) failCapacity();

    char fill = ' ';
    // Looked at only when padding is needed, so an unusable FillCharacter causes no failure for a
    // value that already fills its field.
    const FillByte& fillCharacter = description_->paddingFill();
    switch (fillCharacter.status) {
        case FillByte::Status::Absent: break;
        case FillByte::Status::Ok: fill = fillCharacter.byte; break;
        case FillByte::Status::TooLong:
            failWith("Error - FillCharacter longer than 3 characters not supported : ",
                     description_->text(Attribute::FillCharacter));
        case FillByte::Status::Unconvertible:
            failWith("Error - FillCharacter cannot be represented in the code page : ",
                     description_->text(Attribute::FillCharacter));
        case FillByte::Status::MultiByte:
            failWith("Error - FillCharacter is not one byte in the code page " + CodePage::name() + " : ",
                     description_->text(Attribute::FillCharacter));
    }
    if (justification == 'R')
        padLeft(newLength, fill);
    else
        padRight(newLength, fill);
}

// A length above kCapacity is lowered without a message; padToMinimum() tests for it beforehand. A
// length not above the present one changes nothing.
void DataCell::padRight(std::int32_t newLength, char fill) {
    if (newLength > kCapacity) newLength = kCapacity;
    if (newLength <= length_) return;
    std::memset(content_ + length_, fill, static_cast<std::size_t>(newLength - length_));
    length_ = newLength;
}

// Same limits as padRight(). 12 padded to 5 with zeros shifts by 3 and gives 00012.
void DataCell::padLeft(std::int32_t newLength, char fill) {
    if (newLength > kCapacity) newLength = kCapacity;
    if (newLength <= length_) return;
    const std::int32_t shift = newLength - length_;
    // Overlapping move towards the end: the content stays intact for any shift.
    std::memmove(content_ + shift, content_, static_cast<std::size_t>(length_));
    // Must follow the move, or the fill would overwrite content not yet shifted.
    std::memset(content_, fill, static_cast<std::size_t>(shift));
    length_ = newLength;
}

// Zero bytes count as blanks at both ends. Clipping comes last for that reason: zero, zero, A, B
// gives AB, whereas clipping first would leave nothing.
void DataCell::trimBlanks() {
    while (length_ > 0 && isBlank(content_[length_ - 1])) content_[--length_] = 0;
    if (length_ == 0) return;
    std::int32_t leading = 0;
    while (leading < length_ && isBlank(content_[leading])) ++leading;
    if (leading > 0) {
        const std::int32_t rest = length_ - leading;
        std::memmove(content_, content_ + leading, static_cast<std::size_t>(rest));
        std::memset(content_ + rest, 0, static_cast<std::size_t>(leading));
        length_ = rest;
    }
    // The remaining text ends at its first zero byte.
    clipToText();
}

// Brings a number to an optional sign and digits without leading zeros: - 0012 becomes -12, and a
// plus sign is kept.
void DataCell::normalizeNumber() {
    clipToText();
    char sign = 0;
    // The sign is looked for twice, here and after trimming, so that blanks may stand before or
    // after it. If both places hold one, the second wins.
    if (length_ > 0 && (content_[0] == '-' || content_[0] == '+')) {
        sign = content_[0];
        removeAt(0);
    }
    trimBlanks();
    // A lone sign was removed above and leaves the cell empty.
    if (length_ == 0) return;

    std::int32_t scan = 0;
    if (content_[0] == '-' || content_[0] == '+') {
        sign = content_[0];
        scan = 1;
    }
    const std::int32_t digitsStart = scan;
    while (scan < length_ && content_[scan] == '0') ++scan;
    // One character always remains after the sign: 000 gives 0, -000 gives -0. A point
    // keeps a zero in front when no digit follows it: 0. gives 0., not a bare point.
    const bool onlyZeros = scan == length_;
    const bool barePoint = !onlyZeros && content_[scan] == '.' &&
                           (scan + 1 == length_ || content_[scan + 1] < '0' || content_[scan + 1] > '9');
    // Steps back onto a skipped zero, so it applies only if there was one: 00. gives 0., but 00.5
    // gives .5 because a digit follows the point.
    if (scan > digitsStart && (onlyZeros || barePoint)) --scan;
    if (scan >= length_) {
        // A sign with nothing after it: no number at all.
        clearField();
        return;
    }

    const std::int32_t digits = length_ - scan;
    if (sign == 0) {
        putField(content_ + scan, digits);
        return;
    }
    // The sign goes in front of the digits; a sign taken off in the first step left
    // room for it, otherwise it stands before `scan` already.
    std::memmove(content_ + 1, content_ + scan, static_cast<std::size_t>(digits));
    content_[0] = sign;
    cutTo(digits + 1);
    // cutTo() cannot lengthen. For -12 the sign was taken off, leaving length_ 2 and digits 2, so
    // the third byte has to be counted in here.
    if (length_ < digits + 1) length_ = digits + 1;
}

void DataCell::failDateFormat() const { failWith("Error - Date field in incorrect format: ", text()); }

// Length gives the width if it is positive, otherwise MinLength does. The fill goes on the right,
// and a longer date is left uncut.
void DataCell::padDateToWidth() {
    clipToText();
    std::int32_t width = 0;
    const auto lengthText = description_->attribute(Attribute::Length);
    if (lengthText && description_->numberOf(Attribute::Length) > 0)
        width = readLength(Attribute::Length, true);
    else
        width = readLength(Attribute::MinLength, true);
    padToMinimum('L', width);
}

// The destination must hold kElementNameSize bytes. On return it contains the name in the code
// page with a terminating zero; a name that has no such form does not return at all.
void DataCell::getElementName(char* destination) const {
    const std::string_view name = description_->text(Attribute::ElementName);
    const LocalText& local = description_->localElementName();
    destination[0] = '\0';
    switch (local.status) {
        case LocalText::Status::Ok:
            std::memcpy(destination, local.text.data(), local.text.size());
            destination[local.text.size()] = '\0';
            return;
        case LocalText::Status::TooLong:
            failWith(
                "Error - ElementName longer than " + std::to_string(limits::kName) + " characters not supported : ",
                name);
        case LocalText::Status::Unconvertible:
            failWith("Error - ElementName cannot be represented in the code page : ", name);
    }
}

void DataCell::failLength(std::int32_t maximum) const {
    char name[kElementNameSize];
    // Can fail itself, and its message about the name then takes the place of the length report.
    getElementName(name);
    Failure failure("Error - element content longer than destination field and truncation not allowed");
    failure.err(std::string(name) + " " + std::to_string(maximum));
    failure.err(std::string(text()));
    throw failure;
}

void DataCell::failCapacity() const {
    char name[kElementNameSize];
    getElementName(name);
    failWith("Error - converted value longer than " + std::to_string(kCapacity) + " bytes for element : ", name);
}

void DataCell::appendToXML(OutputDocument& document, OutputDocument::NodeId recordElement) const {
    // An empty cell adds no element at all, rather than an element without text.
    if (length_ == 0) return;
    // The element name goes straight from the description (UTF-8) to the document.
    const OutputDocument::NodeId element =
        document.appendElement(recordElement, description_->text(Attribute::ElementName));
    document.appendLocalText(element, text());
}
