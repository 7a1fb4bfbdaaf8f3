#include "description/DataCell.h"

#include <cstring>
#include <string>

#include "common/CodePage.h"
#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/Numbers.h"

namespace {

// Numeric attributes are short decimal numbers; longer texts are refused rather
// than read into a bigger work buffer.
constexpr std::size_t kMaxNumberText = 15;
// A FillCharacter carries one character; up to three are accepted, only the first counts.
constexpr std::size_t kMaxFillCharacters = 3;

// A blank is a space or a control character; bytes from 0x80 up are text.
bool isBlank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }

std::size_t utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

void writeError(std::string_view a, std::string_view b) {
    std::string line;
    line.reserve(a.size() + b.size());
    line.append(a).append(b);
    writeErrLine(line);
}

// Storage of deleted cells, reused by the next cells of the same size. The stock is
// bounded and lives as long as the process (plain static storage, never destroyed,
// so cells deleted late in the run still find it).
constexpr std::size_t kKeptCells = 256;
void* keptCells[kKeptCells];
std::size_t keptCount = 0;
constexpr std::size_t kKeptSize = sizeof(DataCell);

// Every cell starts with its 1 KB content cleared. The C library's memset picks the
// widest stores the processor has; the inline expansion the compiler makes of a
// fixed-size clear is several times slower, so the call goes through a pointer.
void* (*volatile clearBytes)(void*, int, std::size_t) = std::memset;

}  // namespace

void* DataCell::operator new(std::size_t size) {
    if (size == kKeptSize && keptCount > 0) return keptCells[--keptCount];
    return ::operator new(size);
}

void DataCell::operator delete(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size == kKeptSize && keptCount < kKeptCells) {
        keptCells[keptCount++] = block;
        return;
    }
    ::operator delete(block);
}

DataCell::DataCell(std::int32_t fieldNumber, XmlNode fieldDescription)
    : fieldDescription_(fieldDescription), fieldNumber_(fieldNumber) {
    clearBytes(content_, 0, sizeof content_);
}

std::int32_t DataCell::putField(const char* bytes, std::int32_t count) {
    if (count < 0 || count > kCapacity) {
        reportBufferOverflow("DataCell::putField");
        return 1;
    }
    // The source may lie inside the content itself (normalizeNumber), hence memmove.
    if (count > 0) std::memmove(content_, bytes, static_cast<std::size_t>(count));
    if (length_ > count) std::memset(content_ + count, 0, static_cast<std::size_t>(length_ - count));
    length_ = count;
    return 0;
}

std::int32_t DataCell::putByte(char byte) {
    if (length_ >= kCapacity) {
        reportBufferOverflow("DataCell::putByte");
        return 1;
    }
    content_[length_++] = byte;
    return 0;
}

// No terminating zero is written; the caller needs room for `length_` bytes and has to use the
// returned count.
std::int32_t DataCell::getField(char* destination) const {
    if (length_ > 0) std::memcpy(destination, content_, static_cast<std::size_t>(length_));
    return length_;
}

void DataCell::clearField() {
    std::memset(content_, 0, sizeof content_);
    length_ = 0;
}

// The text ends at the first zero byte, even if `length_` counts bytes beyond it.
std::int32_t DataCell::textLength() const noexcept {
    if (length_ <= 0) return 0;
    const void* zero = std::memchr(content_, 0, static_cast<std::size_t>(length_));
    return zero ? static_cast<std::int32_t>(static_cast<const char*>(zero) - content_) : length_;
}

void DataCell::clipToText() noexcept { cutTo(textLength()); }

void DataCell::cutTo(std::int32_t newLength) noexcept {
    if (newLength < 0) newLength = 0;
    // A cut never lengthens the content; a larger value leaves it as it is.
    if (newLength >= length_) return;
    std::memset(content_ + newLength, 0, static_cast<std::size_t>(length_ - newLength));
    length_ = newLength;
}

// The bytes after the position move down by one and the freed last byte is zeroed. A position
// outside the content is ignored.
void DataCell::removeAt(std::int32_t position) noexcept {
    if (position < 0 || position >= length_) return;
    std::memmove(content_ + position, content_ + position + 1, static_cast<std::size_t>(length_ - position - 1));
    content_[--length_] = 0;
}

void DataCell::insertAt(std::int32_t position, char byte, std::int32_t count) noexcept {
    // An insertion that does not fit is dropped without a failure, so a caller that must not lose
    // the byte checks the room first, as `restoreMinusSign` does.
    if (position < 0 || position > length_ || count <= 0 || length_ + count > kCapacity) return;
    std::memmove(content_ + position + count, content_ + position, static_cast<std::size_t>(length_ - position));
    std::memset(content_ + position, byte, static_cast<std::size_t>(count));
    length_ += count;
}

std::int32_t DataCell::find(char byte) const noexcept {
    // The search stops at the first zero byte, so a match beyond it gives -1 as well.
    const void* hit = std::memchr(content_, byte, static_cast<std::size_t>(textLength()));
    return hit ? static_cast<std::int32_t>(static_cast<const char*>(hit) - content_) : -1;
}

std::int32_t DataCell::readNumber(std::string_view attribute, long& value) const {
    std::string_view text = fieldDescription_.attributeText(attribute);
    if (text.size() > kMaxNumberText) {
        writeError("Error - " + std::string(attribute) + " value too long for a number : ", text);
        return 1;
    }
    value = decimalValue(text);
    return 0;
}

std::int32_t DataCell::readLength(std::string_view attribute, bool isWidth, std::int32_t& value) const {
    long number = 0;
    if (readNumber(attribute, number) != 0) return 1;
    if (number < 0 || (isWidth && number > kCapacity)) {
        const std::string expected = isWidth ? " value not supported (0 to " + std::to_string(kCapacity) + " expected) : "
                                             : std::string(" value not supported (0 or more expected) : ");
        writeError("Error - " + std::string(attribute) + expected, fieldDescription_.attributeText(attribute));
        return 1;
    }
    // Below kCapacity, or a maximum that no content can exceed anyway.
    value = number > kCapacity ? kCapacity + 1 : static_cast<std::int32_t>(number);
    return 0;
}

std::int32_t DataCell::readFieldWidths(std::int32_t& fixedWidth, std::int32_t& paddingWidth,
                                       std::int32_t& maximum) const {
    fixedWidth = 0;
    paddingWidth = 0;
    auto lengthText = fieldDescription_.attribute("Length");
    if (!lengthText) {
        if (readLength("MinLength", true, paddingWidth) != 0) return 1;
    } else if (!lengthText->empty()) {
        if (readLength("Length", true, fixedWidth) != 0) return 1;
        paddingWidth = fixedWidth;
    }
    if (fixedWidth > 0) {
        maximum = fixedWidth;
        return 0;
    }
    return readLength("MaxLength", false, maximum);
}

bool DataCell::truncationForbidden() const { return fieldDescription_.attributeText("Truncatable") == "false"; }

std::int32_t DataCell::rightJustifyNumber(std::int32_t paddingWidth) {
    const char first = length_ > 0 ? content_[0] : 0;
    const std::int32_t before = length_;
    if (padToMinimum('R', paddingWidth) != 0) return 1;
    const std::int32_t added = length_ - before;
    // With a zero fill the sign leads: 000-12 becomes -00012. A blank fill keeps the
    // sign next to the digits.
    if ((first == '+' || first == '-') && added > 0 && content_[0] == '0') {
        content_[0] = first;
        content_[added] = '0';
    }
    return 0;
}

std::int32_t DataCell::restoreMinusSign() {
    if (length_ >= kCapacity) {
        reportCapacityError();
        return 1;
    }
    insertAt(0, '-', 1);
    return 0;
}

std::int32_t DataCell::padToMinimum(char justification, std::int32_t minimum) {
    if (minimum == 0) {
        if (readLength("MinLength", true, minimum) != 0) return 1;
    } else if (minimum > kCapacity) {
        writeError("Error - minimum length above " + std::to_string(kCapacity) + " not supported : ",
                   std::to_string(minimum));
        return 1;
    }
    if (length_ >= minimum) return 0;

    char fill = ' ';
    if (auto fillText = fieldDescription_.attribute("FillCharacter")) {
        if (utf8CharacterCount(*fillText) > kMaxFillCharacters) {
            writeError("Error - FillCharacter longer than 3 characters not supported : ", *fillText);
            return 1;
        }
        // Three characters of at most four bytes each, and the terminating zero.
        char local[4 * kMaxFillCharacters + 1];
        std::size_t localLength = 0;
        if (CodePage::toLocal(*fillText, local, sizeof local, localLength) != CodePage::Result::Ok) {
            writeError("Error - FillCharacter cannot be represented in the code page : ", *fillText);
            return 1;
        }
        // An empty text makes the zero byte the fill.
        fill = local[0];
    }
    if (justification == 'R')
        padLeft(minimum, fill);
    else
        padRight(minimum, fill);
    return 0;
}

void DataCell::padRight(std::int32_t newLength, char fill) {
    if (newLength > kCapacity) newLength = kCapacity;
    if (newLength <= length_) return;
    std::memset(content_ + length_, fill, static_cast<std::size_t>(newLength - length_));
    length_ = newLength;
}

void DataCell::padLeft(std::int32_t newLength, char fill) {
    if (newLength > kCapacity) newLength = kCapacity;
    if (newLength <= length_) return;
    // For "12" padded to 5 with zeros the shift is 3: the digits move to index 3 and the first
    // three bytes are filled, giving "00012".
    const std::int32_t shift = newLength - length_;
    // Overlapping move towards the end: the content stays intact for any shift.
    std::memmove(content_ + shift, content_, static_cast<std::size_t>(length_));
    std::memset(content_, fill, static_cast<std::size_t>(shift));
    length_ = newLength;
}

void DataCell::trimBlanks() {
    while (length_ > 0 && isBlank(content_[length_ - 1])) content_[--length_] = 0;
    // Content of blanks alone was used up by the loop above and ends as an empty value.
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

void DataCell::normalizeNumber() {
    clipToText();
    char sign = 0;
    if (length_ > 0 && (content_[0] == '-' || content_[0] == '+')) {
        sign = content_[0];
        removeAt(0);
    }
    trimBlanks();
    if (length_ == 0) return;

    std::int32_t scan = 0;
    if (content_[0] == '-' || content_[0] == '+') {
        sign = content_[0];
        scan = 1;
    }
    const std::int32_t digitsStart = scan;
    while (scan < length_ && content_[scan] == '0') ++scan;
    // One character always remains after the sign: 000 gives 0, -000 gives -0.
    if (scan == length_ && scan > digitsStart) --scan;
    if (scan == length_) {
        // A sign with nothing after it: no number at all.
        clearField();
        return;
    }

    const std::int32_t digits = length_ - scan;
    if (sign == 0) {
        static_cast<void>(putField(content_ + scan, digits));
        return;
    }
    // The sign goes in front of the digits; a sign taken off in the first step left
    // room for it, otherwise it stands before `scan` already.
    std::memmove(content_ + 1, content_ + scan, static_cast<std::size_t>(digits));
    content_[0] = sign;
    cutTo(digits + 1);
    if (length_ < digits + 1) length_ = digits + 1;
}

void DataCell::reportDateFormat() const {
    std::string line = "Error - Date field in incorrect format: ";
    line.append(text());
    writeErrLine(line);
}

std::int32_t DataCell::padDateToWidth() {
    clipToText();
    std::int32_t width = 0;
    auto lengthText = fieldDescription_.attribute("Length");
    if (lengthText && decimalValue(*lengthText) > 0) {
        if (readLength("Length", true, width) != 0) return 1;
    } else if (readLength("MinLength", true, width) != 0) {
        return 1;
    }
    return padToMinimum('L', width);
}

std::int32_t DataCell::getElementName(char* destination) const {
    std::string_view name = fieldDescription_.attributeText("ElementName");
    std::size_t length = 0;
    switch (CodePage::toLocal(name, destination, kElementNameSize, length)) {
        case CodePage::Result::Ok:
            return 0;
        case CodePage::Result::TooLong:
            destination[0] = '\0';
            writeError("Error - ElementName longer than 127 characters not supported : ", name);
            return 1;
        case CodePage::Result::Unconvertible:
            break;
    }
    destination[0] = '\0';
    writeError("Error - ElementName cannot be represented in the code page : ", name);
    return 1;
}

void DataCell::reportLengthError(std::int32_t maximum) const {
    char name[kElementNameSize];
    if (getElementName(name) != 0) return;
    writeErrLine("Error - element content longer than destination field and truncation not allowed");
    std::string line(name);
    line.push_back(' ');
    line.append(std::to_string(maximum));
    writeErrLine(line);
    writeErrLine(text());
}

void DataCell::reportCapacityError() const {
    char name[kElementNameSize];
    if (getElementName(name) != 0) return;
    writeError("Error - converted value longer than 1024 bytes for element : ", name);
}

void DataCell::appendToXML(OutputDocument::NodeId recordElement, OutputDocument& document) const {
    if (length_ == 0) return;
    // The element name goes straight from the description (UTF-8) to the document.
    OutputDocument::NodeId element = document.appendElement(recordElement, fieldDescription_.attributeText("ElementName"));
    document.appendLocalText(element, text());
}
