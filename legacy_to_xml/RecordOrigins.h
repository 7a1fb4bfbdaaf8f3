// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which input record each record element of the current output document was made from,
// so that a validation failure of the document can name the record behind the element
// it concerns. Kept in a few bytes per record: the element's number and the record's
// number and offset, each as the difference from the entry before, in a variable-length
// encoding (seven bits a byte), in blocks that are never copied as they grow; the next
// record (the usual difference of record numbers) takes no byte of its own.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

class RecordOrigins {
public:
    struct Origin {
        std::uint64_t record;  // the record's number in the input
        std::uint64_t offset;  // the byte offset of its first byte
        bool operator==(const Origin&) const = default;
    };

    // Forgets what was noted, for a new document; what follows is noted only when
    // `keeping` (a document that is validated), else nothing is kept.
    void restart(bool keeping) noexcept;
    // Element `element` (its number in the document, in document order) was made from
    // record `record` at byte `offset`; elements are noted in document order.
    void add(std::uint32_t element, std::uint64_t record, std::uint64_t offset);

    // The record of the innermost record element among `elements` (an element and its
    // ancestors, root first): what a record element or a field of one was made from, and
    // where in `elements` the record element is.
    struct Found {
        Origin origin;
        std::size_t level;
    };
    std::optional<Found> of(std::span<const std::uint32_t> elements) const;
    // The first record element after `element`: what begins a group or the document.
    std::optional<Origin> firstAfter(std::uint32_t element) const;

    // The bytes held (what a measurement reads).
    std::size_t size() const noexcept { return bytes_.size(); }

private:
    struct Entry {
        std::uint32_t element;
        Origin origin;
    };
    // Calls `visit` with each entry in order until it returns true; that entry or none.
    template <class Visit>
    std::optional<Entry> find(Visit&& visit) const;

    std::deque<unsigned char> bytes_;
    Entry last_{};
    bool keeping_ = false;
};
