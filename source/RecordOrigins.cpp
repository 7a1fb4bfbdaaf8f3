// SPDX-License-Identifier: Apache-2.0
#include "source/RecordOrigins.h"

namespace {

// Writes seven bits per byte, lowest group first; a set top bit says that more bytes follow. 300
// becomes 0xAC 0x02, and 0 still takes one byte.
void putNumber(std::string& bytes, std::uint64_t value) {
    while (value >= 0x80) {
        bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    bytes.push_back(static_cast<char>(value));
}

std::uint64_t takeNumber(const std::string& bytes, std::size_t& at) {
    std::uint64_t value = 0;
    // Ends after the byte without the top bit, at the end of the bytes, or after ten bytes, which
    // keeps the shift below 64.
    for (unsigned shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    return value;
}

// Differences of record numbers and offsets are never negative within one input, but a
// new interchange in the same file numbers its segments from 1 again: the sign goes into
// the lowest bit.
std::uint64_t signedDifference(std::uint64_t now, std::uint64_t before) {
    // Going from 8 back to 5 gives 7: the distance 3 doubled, plus 1 for the sign. applyDifference
    // turns 7 into 8 - 3 again.
    return now >= before ? (now - before) << 1 : ((before - now) << 1) | 1;
}
std::uint64_t applyDifference(std::uint64_t before, std::uint64_t difference) {
    return (difference & 1) != 0 ? before - (difference >> 1) : before + (difference >> 1);
}

}  // namespace

void RecordOrigins::restart(bool keeping) noexcept {
    bytes_.clear();
    // The first entry is stored as a difference from zero, where find starts too, so last_ must be
    // reset together with the bytes.
    last_ = {};
    keeping_ = keeping;
}

void RecordOrigins::add(std::uint32_t element, std::uint64_t record, std::uint64_t offset) {
    if (!keeping_) return;
    // Elements must be added in ascending order, because the searches stop at the first larger
    // one.
    putNumber(bytes_, element - last_.element);
    putNumber(bytes_, signedDifference(record, last_.origin.record));
    putNumber(bytes_, signedDifference(offset, last_.origin.offset));
    last_ = {element, {record, offset}};
}

template <class Visit>
std::optional<RecordOrigins::Entry> RecordOrigins::find(Visit&& visit) const {
    Entry entry{};
    std::size_t at = 0;
    while (at < bytes_.size()) {
        // Entries vary in size, so a search decodes from the start, taking the three numbers in
        // the order add wrote them.
        entry.element += static_cast<std::uint32_t>(takeNumber(bytes_, at));
        entry.origin.record = applyDifference(entry.origin.record, takeNumber(bytes_, at));
        entry.origin.offset = applyDifference(entry.origin.offset, takeNumber(bytes_, at));
        if (visit(entry)) return entry;
    }
    return std::nullopt;
}

std::optional<RecordOrigins::Origin> RecordOrigins::of(std::span<const std::uint32_t> elements) const {
    // A record element holds no other record element: at most one of them is one.
    if (elements.empty()) return std::nullopt;
    const std::uint32_t innermost = elements.back();
    std::optional<Origin> found;
    static_cast<void>(find([&](const Entry& entry) {
        // The last of `elements` must be the highest: entries beyond it can match none, and true
        // merely ends the scan.
        if (entry.element > innermost) return true;
        for (std::size_t i = elements.size(); i-- > 0;)
            if (elements[i] == entry.element) found = entry.origin;
        return false;
    }));
    return found;
}

std::optional<RecordOrigins::Origin> RecordOrigins::firstAfter(std::uint32_t element) const {
    // With entries for 4 and 9, element 4 yields the origin of 9, and element 9 yields nothing.
    const std::optional<Entry> entry = find([&](const Entry& e) { return e.element > element; });
    if (!entry) return std::nullopt;
    return entry->origin;
}
