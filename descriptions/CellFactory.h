// SPDX-License-Identifier: Apache-2.0
#pragma once
// Picks the cell class for a DataType code, and holds one cell of any class in place.
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "descriptions/AlphanumericCell.h"
#include "descriptions/DateMMDDYYYYCell.h"
#include "descriptions/DateYYYYMMDDCell.h"
#include "descriptions/DecimalCell.h"
#include "descriptions/DescriptionElement.h"
#include "descriptions/NumericCell.h"
#include "descriptions/X12DateCell.h"
#include "descriptions/X12DecimalCell.h"
#include "descriptions/X12NumericCell.h"
#include "descriptions/X12TimeCell.h"

// The cell class that `dataType` selects, None when no class matches. Codes compare
// exactly and case-sensitively, except that any code starting with "N" selects
// NumericCell and any code starting with "X12-N" selects X12NumericCell (the rest being
// the implied decimal places).
CellType cellTypeFor(std::string_view dataType) noexcept;

// Room for one cell of any class, made and unmade in place: a record's cells cost no
// allocation. The content lives in the slot, cleared once; a cell clears what it used
// when it is released, so the next cell, of whatever class, starts on zero bytes.
class CellSlot {
public:
    CellSlot() = default;
    CellSlot(const CellSlot&) = delete;
    CellSlot& operator=(const CellSlot&) = delete;

    // The new cell of class `type` (not None) for the field.
    DataCell& create(CellType type, std::int32_t fieldNumber, const DescriptionElement& fieldDescription);
    // The cell, or null when the slot holds none.
    DataCell* get() noexcept { return active_; }
    const DataCell* get() const noexcept { return active_; }
    // Deletes the cell (its storage stays for the next one).
    void release() noexcept;

private:
    std::array<char, DataCell::kCapacity> content_{};
    std::variant<std::monostate, AlphanumericCell, NumericCell, X12NumericCell, DecimalCell, X12DecimalCell,
                 DateYYYYMMDDCell, X12DateCell, DateMMDDYYYYCell, X12TimeCell>
        cell_;
    DataCell* active_ = nullptr;
};
