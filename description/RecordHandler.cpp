/*
 * Holds the fields of one record as an ordered array of cells while the record passes between XML
 * and its legacy form. loadRecord matches the elements of an XML record to the field descriptions
 * and makes a cell for each field that has text; writeRecordToXML goes the other way and empties
 * the array as it writes. Both depend on lastCell_, the index of the last cell in use, which is -1
 * when there is none. The remaining functions turn description texts into delimiter and terminator
 * bytes.
 */
#include "description/RecordHandler.h"

#include <cstring>
#include <limits>
#include <string>

#include "common/CodePage.h"
#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/Numbers.h"
#include "description/CellFactory.h"

namespace {

// Holds an out-of-range number at the nearest limit instead of letting the cast wrap: where long
// has 64 bits, 3000000000 becomes 2147483647.
std::int32_t toInt32(long value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// A description text that stands for one character in the code page: the texts
// come from the DOM as UTF-8, so "é" is one character although two bytes.
bool singleLocalCharacter(std::string_view text, char& character) {
    // One character takes at most four bytes in UTF-8, so a longer text cannot be a single one.
    if (text.empty() || text.size() > 4) return false;
    char local[8];
    std::size_t length = 0;
    // A character that needs two or more bytes in the code page is refused as well, because
    // callers store exactly one byte.
    if (CodePage::toLocal(text, local, sizeof local, length) != CodePage::Result::Ok || length != 1) return false;
    character = local[0];
    return true;
}

// Gives 0 for a text that is not a hex number, which a caller cannot tell from a real zero byte.
// Only the low eight bits count: 10A gives the byte 0x0A.
char lowByteOfHex(std::string_view text) {
    unsigned long value = 0;
    if (!hexValue(text, value)) return 0;
    return static_cast<char>(value & 0xFFu);
}

}  // namespace

RecordHandler::RecordHandler(XmlDocument fileDescription) : fileDescription_(std::move(fileDescription)) {}

RecordHandler::~RecordHandler() = default;

// The handler owns the new cell; the pointer handed out is good only until clearCells or
// writeRecordToXML releases it. On failure cell is null and the array is as before.
std::int32_t RecordHandler::createDataCell(std::int32_t fieldNumber, XmlNode fieldDescription, DataCell*& cell) {
    cell = nullptr;
    if (lastCell_ + 1 >= kMaxCells) {
        writeErrLine("Error - Array index out of range in RecordHandler::createDataCell");
        return 1;
    }
    const std::string_view dataType = fieldDescription.attributeText("DataType");
    char code[kDataTypeSize];
    std::size_t codeLength = 0;
    switch (CodePage::toLocal(dataType, code, sizeof code, codeLength)) {
        case CodePage::Result::Ok:
            break;
        case CodePage::Result::TooLong:
            writeErrLine("Error - Data type code longer than 31 characters : " + std::string(dataType));
            return 1;
        case CodePage::Result::Unconvertible:
            // No class has such a code.
            writeErrLine("Error - Unsupported data type : " + std::string(dataType));
            return 1;
    }
    std::unique_ptr<DataCell> made = makeDataCell(std::string_view(code, codeLength), fieldNumber, fieldDescription);
    if (!made) {
        writeErrLine("Error - Unsupported data type : " + std::string(code, codeLength));
        return 1;
    }
    // The index moves only once the cell exists, so a failure above leaves no empty slot inside
    // 0..lastCell_.
    ++lastCell_;
    cells_[static_cast<std::size_t>(lastCell_)] = std::move(made);
    cell = cells_[static_cast<std::size_t>(lastCell_)].get();
    return 0;
}

// Takes only the first text child; an element without one succeeds with an empty buffer.
std::int32_t RecordHandler::getElementText(XmlNode element, char* buffer, std::int32_t size) {
    if (size <= 0) {
        reportBufferOverflow("RecordHandler::getElementText");
        return 1;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    XmlNode text = element.firstChild();
    while (text && text.nodeType() != XmlNode::Text) text = text.nextSibling();
    if (!text) return 0;

    std::size_t length = 0;
    switch (CodePage::toLocal(text.valueText(), buffer, static_cast<std::size_t>(size), length)) {
        case CodePage::Result::Ok:
            return 0;
        case CodePage::Result::TooLong:
            // Wiped again so that no partly converted text is left behind for the caller.
            std::memset(buffer, 0, static_cast<std::size_t>(size));
            reportBufferOverflow("RecordHandler::getElementText");
            return 1;
        case CodePage::Result::Unconvertible:
            break;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    writeErrLine("Error - Text of element " + std::string(element.name()) + " cannot be converted to the code page " +
                 CodePage::name());
    return 1;
}

// Walks the record and its description side by side, and the description cursor only moves
// forward. With descriptions A, B, C a record holding A, C skips B, but C followed by A fails
// because A is already behind the cursor. Cells are added after those already held, and those made
// before a failure stay until clearCells.
std::int32_t RecordHandler::loadRecord(XmlNode recordElement, XmlNode recordDescription) {
    XmlNode description = recordDescription.firstElementChild();
    // The message is built only when it is needed: this runs for every record.
    if (!description) description.required("Field description of " + recordDescription.describe());
    std::string_view expected = description.attributeText("ElementName");

    char text[kElementTextSize];
    for (XmlNode field = recordElement.firstChild(); field; field = field.nextSibling()) {
        if (!field.isElement()) continue;
        if (getElementText(field, text, kElementTextSize) != 0) return 1;
        const std::size_t length = std::strlen(text);
        // An empty field element stands for an absent field: no cell, and the
        // description cursor stays where it is.
        if (length == 0) continue;

        const std::string_view name = field.name();
        // The cursor stays on a matched description, so a repeated element matches it again and
        // gets a cell of its own.
        while (name != expected) {
            description = description.nextElementSibling();
            if (!description) {
                writeErrLine(std::string(name) + " Field Element not in Record Grammar for " +
                             std::string(recordDescription.attributeText("ElementName")));
                return 1;
            }
            expected = description.attributeText("ElementName");
        }

        const std::int32_t fieldNumber = toInt32(decimalValue(description.attributeText("FieldNumber")));
        DataCell* cell = nullptr;
        if (createDataCell(fieldNumber, description, cell) != 0) return 1;
        // SubFieldNumber is optional; without it the cell keeps the number it was made with.
        if (auto sub = description.attribute("SubFieldNumber")) cell->setSubFieldNumber(toInt32(decimalValue(*sub)));
        if (cell->putField(text, static_cast<std::int32_t>(length)) != 0) return 1;
    }
    return 0;
}

// Writes the cells in array order and uses them up: afterwards the handler is empty and ready for
// the next record.
void RecordHandler::writeRecordToXML(OutputDocument::NodeId parent, XmlNode recordDescription,
                                     OutputDocument& document) {
    try {
        const OutputDocument::NodeId record =
            document.appendElement(parent, recordDescription.attributeText("ElementName"));
        for (std::int32_t i = 0; i <= lastCell_; ++i) {
            auto& cell = cells_[static_cast<std::size_t>(i)];
            cell->appendToXML(record, document);
            // Each cell is released as soon as it is written, but lastCell_ stays put until the
            // loop ends, so clearCells still reaches the rest after an exception; resetting an
            // already empty slot does no harm.
            cell.reset();
        }
        lastCell_ = -1;
    } catch (...) {
        // The record is lost either way; leave the array consistent for the next one.
        clearCells();
        throw;
    }
}

// A second byte of 0 marks a one-byte terminator; only W fills both. U and W are taken as codes
// for line feed and carriage return plus line feed, so either letter itself has to be given in
// hex, such as 55 for U.
void RecordHandler::setRecordTerminator(std::string_view text) {
    char single = 0;
    if (singleLocalCharacter(text, single)) {
        if (single == 'U') {
            recordTerminator_[0] = '\n';
            recordTerminator_[1] = 0;
        } else if (single == 'W') {
            recordTerminator_[0] = '\r';
            recordTerminator_[1] = '\n';
        } else {
            recordTerminator_[0] = single;
            recordTerminator_[1] = 0;
        }
        return;
    }
    recordTerminator_[0] = lowByteOfHex(text);
    recordTerminator_[1] = 0;
}

// The single character is tried before hex, so 7 means the digit itself while 07 means the byte
// 0x07.
char RecordHandler::characterFromText(std::string_view text) {
    char single = 0;
    if (singleLocalCharacter(text, single)) return single;
    return lowByteOfHex(text);
}

// Tells whether characterFromText has something to read, since its 0 result does not show that.
// Accepts one code page character, or hex digits with an optional 0x in front.
bool RecordHandler::isCharacterText(std::string_view text) {
    char single = 0;
    if (singleLocalCharacter(text, single)) return true;
    std::string_view digits = text;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    // Reached by an empty text and by a bare 0x.
    if (digits.empty()) return false;
    for (char c : digits) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// Drops the cells without writing them; pointers obtained from createDataCell are invalid
// afterwards.
void RecordHandler::clearCells() {
    // Cells live only at 0..lastCell_: a slot past it is replaced when it is used again.
    for (std::int32_t i = 0; i <= lastCell_; ++i) cells_[static_cast<std::size_t>(i)].reset();
    lastCell_ = -1;
}
