// SPDX-License-Identifier: Apache-2.0
#include "descriptions/RecordHandler.h"

#include <string>

#include "failure/Failure.h"
#include "text/CodePage.h"
#include "text/Numbers.h"

namespace {

// A description text that stands for one character in the code page: the texts come
// from the document as UTF-8, so "é" is one character although two bytes.
bool singleLocalCharacter(std::string_view text, char& character) {
    // One UTF-8 character has at most 4 bytes, so longer texts are refused before any conversion.
    // `character` is set only on success.
    if (text.empty() || text.size() > 4) return false;
    char local[8];
    std::size_t length = 0;
    if (CodePage::toLocal(text, local, sizeof local, length) != CodePage::Result::Ok || length != 1) return false;
    character = local[0];
    return true;
}

// Higher bytes are dropped, so 10D gives 0x0D. Text that hexValue refuses gives 0, the same result
// as the code 00.
char lowByteOfHex(std::string_view text) {
    unsigned long value = 0;
    if (!hexValue(text, value)) return 0;
    return static_cast<char>(value & 0xFFu);
}

}  // namespace

RecordHandler::RecordHandler() = default;

RecordHandler::~RecordHandler() = default;

// The array index is checked before the DataType, so a full record fails with the index message
// whatever the type. A refused type leaves lastCell_ as it was, since the index advances only
// after the checks.
DataCell& RecordHandler::createDataCell(std::int32_t fieldNumber, const DescriptionElement& fieldDescription) {
    if (lastCell_ + 1 >= kMaxCells) fail("Error - Array index out of range in RecordHandler::createDataCell");
    const std::string_view dataType = fieldDescription.text(Attribute::DataType);
    const LocalText& code = fieldDescription.localDataType();
    switch (code.status) {
        case LocalText::Status::Ok: break;
        case LocalText::Status::TooLong:
            fail("Error - Data type code longer than 31 characters : " + std::string(dataType));
        case LocalText::Status::Unconvertible:
            // No class has such a code.
            fail("Error - Unsupported data type : " + std::string(dataType));
    }
    const CellType type = fieldDescription.cellType();
    if (type == CellType::None) fail("Error - Unsupported data type : " + code.text);
    ++lastCell_;
    DataCell& cell = cells_[static_cast<std::size_t>(lastCell_)].create(type, fieldNumber, fieldDescription);
    // The cell gets the measure set at this moment. RecordHandler::countWidthsIn only stores the
    // pointer and does not visit existing cells, so it has to be called before the cells are
    // created.
    cell.countWidthsIn(widthMeasure_);
    return cell;
}

// The single-character reading is tried first, so 5 means the digit itself and not the code 0x05.
// The letters U and W are taken by the line-end forms; as terminators of their own they need their
// hexadecimal codes, 55 and 57.
void RecordHandler::setRecordTerminator(std::string_view text) {
    char single = 0;
    if (singleLocalCharacter(text, single)) {
        if (single == 'U')
            setTerminator('\n', 0);
        else if (single == 'W')
            setTerminator('\r', '\n');
        else
            setTerminator(single, 0);
        return;
    }
    setTerminator(lowByteOfHex(text), 0);
}

// Reads text in the same order as setRecordTerminator, but U and W have no special meaning here. A
// result of 0 can come from the code 00 or from unusable text; isCharacterText tells them apart.
char RecordHandler::characterFromText(std::string_view text) {
    char single = 0;
    if (singleLocalCharacter(text, single)) return single;
    return lowByteOfHex(text);
}

bool RecordHandler::isCharacterText(std::string_view text) {
    char single = 0;
    if (singleLocalCharacter(text, single)) return true;
    std::string_view digits = text;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    // Reached by an empty text and by a bare 0x, which has no digits left once the prefix is gone.
    if (digits.empty()) return false;
    for (char c : digits) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// Resetting lastCell_ makes the next createDataCell start at slot 0. The record bytes, terminator
// and width measure stay as they are.
void RecordHandler::clearCells() noexcept {
    // Cells live only at 0..lastCell_.
    for (std::int32_t i = 0; i <= lastCell_; ++i) cells_[static_cast<std::size_t>(i)].release();
    lastCell_ = -1;
}
