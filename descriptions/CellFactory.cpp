// SPDX-License-Identifier: Apache-2.0
#include "descriptions/CellFactory.h"

#include <string>

#include "failure/Failure.h"

// No code can satisfy two of these tests, so their order is free: X12-N2 begins with X and misses
// the N prefix test. N2 gives Numeric, while a lower-case an gives None.
CellType cellTypeFor(std::string_view dataType) noexcept {
    if (dataType == "AN" || dataType == "X12-AN" || dataType == "X12-ID") return CellType::Alphanumeric;
    if (dataType.starts_with("N")) return CellType::Numeric;
    if (dataType.starts_with("X12-N")) return CellType::X12Numeric;
    if (dataType == "R") return CellType::Decimal;
    if (dataType == "X12-R") return CellType::X12Decimal;
    if (dataType == "DYYYYMMDD") return CellType::DateYYYYMMDD;
    if (dataType == "X12-DT") return CellType::X12Date;
    if (dataType == "DMMsDDsYYYY") return CellType::DateMMDDYYYY;
    if (dataType == "X12-TM") return CellType::X12Time;
    return CellType::None;
}

namespace {
// Makes a cell of class `Cell` in the slot, or renews the one it holds already.
template <class Cell, class Variant>
DataCell& make(Variant& slot, char* content, std::int32_t fieldNumber, const DescriptionElement& description) {
    // get_if matches the exact class only. The kept cell must have been emptied before this point,
    // because renew() changes neither content nor length.
    if (Cell* kept = std::get_if<Cell>(&slot)) {
        kept->renew(fieldNumber, description);
        return *kept;
    }
    // emplace destroys the cell of the other class, so pointers to it end here. The content buffer
    // lies outside the variant and survives the change.
    return slot.template emplace<Cell>(content, fieldNumber, description);
}
}  // namespace

// The cell keeps a pointer to fieldDescription, which must therefore outlive it. The returned
// reference serves until the next create() or release(), since the same slot is then emptied or
// reused.
DataCell& CellSlot::create(CellType type, std::int32_t fieldNumber, const DescriptionElement& fieldDescription) {
    // Comes before the switch so that the new cell starts on zero bytes, and so that active_ is
    // already null if the None case fails.
    release();
    switch (type) {
        case CellType::Alphanumeric:
            active_ = &make<AlphanumericCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::Numeric:
            active_ = &make<NumericCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::X12Numeric:
            active_ = &make<X12NumericCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::Decimal:
            active_ = &make<DecimalCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::X12Decimal:
            active_ = &make<X12DecimalCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::DateYYYYMMDD:
            active_ = &make<DateYYYYMMDDCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::X12Date:
            active_ = &make<X12DateCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::DateMMDDYYYY:
            active_ = &make<DateMMDDYYYYCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::X12Time:
            active_ = &make<X12TimeCell>(cell_, content_.data(), fieldNumber, fieldDescription);
            break;
        case CellType::None:
            // RecordHandler refuses such a field before it asks for a cell; a caller that
            // does not gets the same failure instead of a cell that is not there.
            fail("Error - Unsupported data type : " + fieldDescription.localDataType().text);
    }
    return *active_;
}

// The object stays in the variant, where make() can renew it if the next field needs the same
// class. A second call finds active_ null and does nothing.
void CellSlot::release() noexcept {
    if (active_ != nullptr) active_->empty();
    active_ = nullptr;
}
