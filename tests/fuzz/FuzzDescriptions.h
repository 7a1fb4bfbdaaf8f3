// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the targets on the description layer use: descriptions built and compiled from
// memory with the tests' builder, and the invariants of every cell.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "descriptions/DataCell.h"
#include "descriptions/RecordHandler.h"
#include "support/CompiledDescription.h"
#include "support/DescriptionXml.h"

namespace fuzz {

// A description text compiled without validation. The texts are the targets' own, so
// one that does not load is a mistake in the target: it throws, which ends the run.
using Description = testing_support::CompiledDescription;

// Every cell holds 0 to kCapacity bytes, and every byte of its storage past them is zero.
// (One comparison with zero bytes: a loop here would be instrumented byte by byte.)
inline void checkCell(const DataCell& cell) {
    static const char zeros[DataCell::kCapacity] = {};
    FUZZ_CHECK(cell.length() >= 0 && cell.length() <= DataCell::kCapacity);
    const auto rest = static_cast<std::size_t>(DataCell::kCapacity - cell.length());
    FUZZ_CHECK(std::memcmp(cell.content() + cell.length(), zeros, rest) == 0);
}

// The cells of a record: the invariants of each and, when `ascending`, field numbers
// that only grow (a reader that makes at most one cell per field, in record order).
inline void checkRecordCells(const RecordHandler& record, bool ascending) {
    FUZZ_CHECK(record.lastCell() >= -1 && record.lastCell() < RecordHandler::kMaxCells);
    for (std::int32_t i = 0; i <= record.lastCell(); ++i) {
        const DataCell* cell = record.cell(i);
        FUZZ_CHECK(cell != nullptr);
        checkCell(*cell);
        if (ascending && i > 0) FUZZ_CHECK(record.cell(i - 1)->getFieldNumber() < cell->getFieldNumber());
    }
}

}  // namespace fuzz
