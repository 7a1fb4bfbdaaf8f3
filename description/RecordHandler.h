#pragma once
// One record in conversion: at most 100 owned cells, the legacy record buffer and
// the record terminator. Base of RecordReader and RecordWriter.
#include <array>
#include <cstdint>
#include <memory>

#include "common/OutputDocument.h"
#include "common/XmlDocument.h"
#include "common/XmlNode.h"
#include "description/DataCell.h"

class RecordHandler {
public:
    static constexpr std::int32_t kMaxCells = 100;
    static constexpr std::int32_t kRecordSize = 16584;
    static constexpr std::int32_t kElementTextSize = 1024;

    explicit RecordHandler(XmlDocument fileDescription);
    virtual ~RecordHandler();
    RecordHandler(const RecordHandler&) = delete;
    RecordHandler& operator=(const RecordHandler&) = delete;

    // Creates the cell class that the DataType of `fieldDescription` selects and
    // appends it to the cell array; 0, or 1 after a message (cell stays null).
    [[nodiscard]] std::int32_t createDataCell(std::int32_t fieldNumber, XmlNode fieldDescription, DataCell*& cell);

    // First text child of `element`, converted to the code page, into a zeroed buffer.
    [[nodiscard]] std::int32_t getElementText(XmlNode element, char* buffer, std::int32_t size);

    // Field elements of one input record element -> cells (XML-to-legacy).
    [[nodiscard]] virtual std::int32_t loadRecord(XmlNode recordElement, XmlNode recordDescription);

    // One record element with a child per non-empty cell, appended to `parent` of
    // `document`; the cells are deleted (legacy-to-XML).
    virtual void writeRecordToXML(OutputDocument::NodeId parent, XmlNode recordDescription,
                                  OutputDocument& document);

    void setRecordTerminator(std::string_view text);
    static char characterFromText(std::string_view text);

    // Deletes every cell and empties the array.
    void clearCells();

    std::int32_t lastCell() const noexcept { return lastCell_; }
    DataCell* cell(std::int32_t index) const noexcept { return cells_[static_cast<std::size_t>(index)].get(); }

protected:
    XmlDocument fileDescription_;
    std::array<std::unique_ptr<DataCell>, kMaxCells> cells_;
    std::array<char, kRecordSize> record_{};
    char recordTerminator_[2] = {'\n', 0};
    std::int32_t lastCell_ = -1;
    std::int32_t recordLength_ = 0;
};
