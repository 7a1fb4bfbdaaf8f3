// SPDX-License-Identifier: Apache-2.0
#pragma once
// One record in conversion: at most 100 cells, the legacy record buffer and the record
// terminator. The common part of RecordReader (legacy to XML) and RecordWriter (XML to
// legacy): what moves a record between cells and XML is the business of each of those.
#include <array>
#include <cstdint>
#include <string_view>

#include "descriptions/CellFactory.h"
#include "descriptions/DataCell.h"
#include "descriptions/DescriptionElement.h"
#include "text/Limits.h"

class RecordHandler {
public:
    static constexpr std::int32_t kMaxCells = limits::kCellsPerRecord;
    static constexpr std::int32_t kRecordSize = limits::kRecordBuffer;

    RecordHandler();
    virtual ~RecordHandler();
    RecordHandler(const RecordHandler&) = delete;
    RecordHandler& operator=(const RecordHandler&) = delete;

    // Creates the cell class that the DataType of `fieldDescription` selects as the new
    // last cell. Fails with "Error - Array index out of range in
    // RecordHandler::createDataCell" when the record has 100 cells, and with "Error -
    // Unsupported data type : " and the code when the code selects no class; a missing
    // DataType raises the ComError of the missing attribute.
    DataCell& createDataCell(std::int32_t fieldNumber, const DescriptionElement& fieldDescription);

    // "U" line feed, "W" carriage return + line feed, any other single character itself,
    // a longer text the low byte of a hexadecimal code ("0D", "0x1E").
    void setRecordTerminator(std::string_view text);
    // A single character itself, a longer text the low byte of a hexadecimal code ("7E"
    // is the tilde, "13" is 0x13). A text that is neither gives 0.
    static char characterFromText(std::string_view text);
    // True when `text` is one character or a complete hexadecimal code (optional "0x",
    // then only hexadecimal digits): the texts the two operations above define. Readers
    // of delimiter settings use it to reject anything else with a message.
    [[nodiscard]] static bool isCharacterText(std::string_view text);

    // The cells' widths count characters of this measure from now on (null: bytes, the
    // default).
    void countWidthsIn(const CharacterMeasure* measure) noexcept { widthMeasure_ = measure; }
    const CharacterMeasure* widthMeasure() const noexcept { return widthMeasure_; }

    // Deletes every cell and empties the array.
    void clearCells() noexcept;

    std::int32_t lastCell() const noexcept { return lastCell_; }
    DataCell* cell(std::int32_t index) noexcept { return cells_[static_cast<std::size_t>(index)].get(); }
    const DataCell* cell(std::int32_t index) const noexcept { return cells_[static_cast<std::size_t>(index)].get(); }
    // The terminator bytes; the second is 0 for a one-byte terminator.
    const char* recordTerminator() const noexcept { return recordTerminator_; }
    const char* recordData() const noexcept { return record_.data(); }
    std::int32_t recordLength() const noexcept { return recordLength_; }

protected:
    // Deletes the cell at `index` (its storage stays for the next record).
    void releaseCell(std::int32_t index) noexcept { cells_[static_cast<std::size_t>(index)].release(); }
    char* record() noexcept { return record_.data(); }
    void setRecordLength(std::int32_t length) noexcept { recordLength_ = length; }
    void setTerminator(char first, char second) noexcept {
        recordTerminator_[0] = first;
        recordTerminator_[1] = second;
    }
    const char (&terminatorBytes() const noexcept)[2] { return recordTerminator_; }

private:
    std::array<CellSlot, kMaxCells> cells_;
    std::array<char, kRecordSize> record_{};
    char recordTerminator_[2] = {'\n', 0};
    const CharacterMeasure* widthMeasure_ = nullptr;
    std::int32_t lastCell_ = -1;
    std::int32_t recordLength_ = 0;
};
