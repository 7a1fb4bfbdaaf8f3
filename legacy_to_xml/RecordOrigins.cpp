// SPDX-License-Identifier: Apache-2.0
#include "legacy_to_xml/RecordOrigins.h"

namespace {

using Bytes = std::deque<unsigned char>;

void putNumber(Bytes& bytes, std::uint64_t value) {
    while (value >= 0x80) {
        bytes.push_back(static_cast<unsigned char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    bytes.push_back(static_cast<unsigned char>(value));
}

std::uint64_t takeNumber(const Bytes& bytes, std::size_t& at) {
    std::uint64_t value = 0;
    for (unsigned shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        const unsigned char byte = bytes[at++];
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    return value;
}

}  // namespace

void RecordOrigins::restart(bool keeping) noexcept {
    bytes_.clear();
    last_ = {};
    keeping_ = keeping;
}

void RecordOrigins::add(std::uint32_t element, std::uint64_t record, std::uint64_t offset) {
    if (!keeping_) return;
    // Within one document the records only move forward; should that ever not hold,
    // nothing more is noted, rather than something wrong.
    if (element <= last_.element || record < last_.origin.record || offset < last_.origin.offset) {
        keeping_ = false;
        return;
    }
    // The next record is the usual case: a bit of the element's difference says so, and
    // only another difference of record numbers takes bytes of its own.
    const std::uint64_t records = record - last_.origin.record;
    putNumber(bytes_, (static_cast<std::uint64_t>(element - last_.element) << 1) | (records == 1 ? 0 : 1));
    if (records != 1) putNumber(bytes_, records);
    putNumber(bytes_, offset - last_.origin.offset);
    last_ = {element, {record, offset}};
}

template <class Visit>
std::optional<RecordOrigins::Entry> RecordOrigins::find(Visit&& visit) const {
    Entry entry{};
    std::size_t at = 0;
    while (at < bytes_.size()) {
        const std::uint64_t elements = takeNumber(bytes_, at);
        entry.element += static_cast<std::uint32_t>(elements >> 1);
        entry.origin.record += (elements & 1) != 0 ? takeNumber(bytes_, at) : 1;
        entry.origin.offset += takeNumber(bytes_, at);
        if (visit(entry)) return entry;
    }
    return std::nullopt;
}

std::optional<RecordOrigins::Found> RecordOrigins::of(std::span<const std::uint32_t> elements) const {
    // A record element holds no other record element: at most one of them is one.
    if (elements.empty()) return std::nullopt;
    const std::uint32_t innermost = elements.back();
    std::optional<Found> found;
    static_cast<void>(find([&](const Entry& entry) {
        if (entry.element > innermost) return true;
        for (std::size_t i = elements.size(); i-- > 0;)
            if (elements[i] == entry.element) found = Found{entry.origin, i};
        return false;
    }));
    return found;
}

std::optional<RecordOrigins::Origin> RecordOrigins::firstAfter(std::uint32_t element) const {
    const std::optional<Entry> entry = find([&](const Entry& e) { return e.element > element; });
    if (!entry) return std::nullopt;
    return entry->origin;
}
