#pragma once
// One record in conversion: at most 100 owned cells, the legacy record buffer and
// the record terminator. Base of RecordReader and RecordWriter.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/OutputDocument.h"
#include "common/XmlDocument.h"
#include "common/XmlNode.h"
#include "description/DataCell.h"

class RecordHandler {
public:
    static constexpr std::int32_t kMaxCells = 100;
    static constexpr std::int32_t kRecordSize = 16584;
    static constexpr std::int32_t kElementTextSize = 1024;
    // Data type codes are held in a buffer of this size: 31 characters at most.
    static constexpr std::int32_t kDataTypeSize = 32;

    // `fileDescription` may be an empty reference (the X12 reader loads its
    // descriptions later).
    explicit RecordHandler(XmlDocument fileDescription);
    // Cells still present are released with the handler.
    virtual ~RecordHandler();
    RecordHandler(const RecordHandler&) = delete;
    RecordHandler& operator=(const RecordHandler&) = delete;

    // Creates the cell class that the DataType of `fieldDescription` selects and
    // appends it to the cell array; 0, or 1 after a message (cell stays null). A
    // missing DataType raises the ComError of the missing attribute.
    [[nodiscard]] std::int32_t createDataCell(std::int32_t fieldNumber, XmlNode fieldDescription, DataCell*& cell);

    // First text child of `element`, converted to the code page, into a zeroed buffer
    // of `size` bytes (terminating zero included). 0 (also with no text child), or 1
    // after a message: the buffer overflow report when the text does not fit, an
    // "Error - " line naming the element when it has no form in the code page.
    [[nodiscard]] std::int32_t getElementText(XmlNode element, char* buffer, std::int32_t size);

    // Field elements of one input record element -> cells (XML-to-legacy). Field
    // elements are matched to the field descriptions by name, forward only; empty
    // ones are skipped. 0, or 1 after a message.
    [[nodiscard]] virtual std::int32_t loadRecord(XmlNode recordElement, XmlNode recordDescription);

    // One record element with a child per non-empty cell, appended to `parent` of
    // `document`; the cells are deleted and lastCell becomes -1 (legacy-to-XML).
    virtual void writeRecordToXML(OutputDocument::NodeId parent, XmlNode recordDescription,
                                  OutputDocument& document);

    // "U" line feed, "W" carriage return + line feed, any other single character
    // itself, a longer text the low byte of a hexadecimal code ("0D", "0x1E").
    void setRecordTerminator(std::string_view text);
    // A single character itself, a longer text the low byte of a hexadecimal code
    // ("7E" is the tilde, "13" is 0x13). A text that is neither gives 0.
    static char characterFromText(std::string_view text);
    // True when `text` is one character or a complete hexadecimal code (optional
    // "0x", then only hexadecimal digits): the texts the two operations above define.
    // Readers of delimiter settings use it to reject anything else with a message.
    [[nodiscard]] static bool isCharacterText(std::string_view text);

    // Deletes every cell and empties the array.
    void clearCells();

    std::int32_t lastCell() const noexcept { return lastCell_; }
    DataCell* cell(std::int32_t index) const noexcept { return cells_[static_cast<std::size_t>(index)].get(); }
    // The terminator bytes; the second is 0 for a one-byte terminator.
    const char* recordTerminator() const noexcept { return recordTerminator_; }

protected:
    XmlDocument fileDescription_;
    std::array<std::unique_ptr<DataCell>, kMaxCells> cells_;
    std::array<char, kRecordSize> record_{};
    char recordTerminator_[2] = {'\n', 0};
    std::int32_t lastCell_ = -1;
    std::int32_t recordLength_ = 0;
};
