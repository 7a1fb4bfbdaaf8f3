// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatField.h"

#include <algorithm>
#include <string>

#include "descriptions/DataCell.h"
#include "descriptions/DescriptionTree.h"
#include "descriptions/RecordHandler.h"
#include "failure/Failure.h"
#include "flat/FlatRecordFormat.h"
#include "text/CodePage.h"

namespace {
// Attribute text limits of a flat field description.
constexpr std::size_t kMaxPositionText = 7;
// The number range passed for FieldNumber, -999999 to 9999999, is what seven characters can spell
// with a sign. Writing passes the same range, so there it is the shorter text limit that narrows
// the number.
constexpr std::size_t kMaxFieldNumberTextReading = 7;
constexpr std::size_t kMaxFieldNumberTextWriting = 3;
// Written records keep room for a two-byte terminator inside the record buffer.
constexpr long kMaxWrittenEnd = RecordHandler::kRecordSize - 2;

// For messages: the ElementName attribute, or the element's own name when it has none.
std::string nameOf(const DescriptionElement& description) {
    return std::string(description.attribute(Attribute::ElementName).value_or(description.name()));
}
}  // namespace

// The first unusable field throws out of the loop and leaves `fields` holding just the ones before
// it, so the list may be used only after a normal return. The checks on the record's end and on
// the fill character run for the writing side alone.
void readFlatFields(const DescriptionElement& recordDescription, FlatSide side, std::vector<FlatField>& fields) {
    fields.clear();
    const bool writing = side == FlatSide::Writing;
    const std::size_t numberText = writing ? kMaxFieldNumberTextWriting : kMaxFieldNumberTextReading;
    for (const DescriptionElement* description : recordDescription.descendants(FieldList::FlatFields)) {
        FlatField field;
        field.description = description;
        field.fieldNumber = flatNumber(*description, Attribute::FieldNumber, numberText, -999999, 9999999);
        field.offset = flatNumber(*description, Attribute::Offset, kMaxPositionText, 0, 9999999);
        field.length = flatNumber(*description, Attribute::Length, kMaxPositionText, 0, DataCell::kCapacity);
        if (writing) {
            if (static_cast<long>(field.offset) + field.length > kMaxWrittenEnd)
                fail("Error - field does not fit into a record of " + std::to_string(kMaxWrittenEnd) +
                     " bytes : " + nameOf(*description));
            if (description->firstCharacterFill().status == FillByte::Status::Unconvertible)
                fail("Error - FillCharacter not representable in the code page : " +
                     std::string(description->text(Attribute::FillCharacter)));
            // The fill is repeated byte by byte: a character of several bytes would fill
            // a field with pieces of characters.
            if (description->firstCharacterFill().status == FillByte::Status::MultiByte)
                fail("Error - FillCharacter is not one byte in the code page " + CodePage::name() + " : " +
                     std::string(description->text(Attribute::FillCharacter)));
        }
        fields.push_back(field);
    }
}

namespace {

// A stretch of a record from `offset` up to, but not including, `offset + length`. `field` is null
// for the record tag, so its name must not be asked for.
struct Span {
    const DescriptionElement* field;
    long offset;
    long length;
};

// The position of a field when its attributes are usable numbers (the others fail later,
// when a record of that kind is read or written, with their own messages).
bool positionOf(const DescriptionElement& field, Span& span) {
    // A missing attribute shows in `present` and gives false, where readFlatFields would raise
    // ComError. `span` is set only when the result is true.
    const AttributeValue& offset = field.value(Attribute::Offset);
    const AttributeValue& length = field.value(Attribute::Length);
    if (!offset.present || !length.present || offset.text.size() > kMaxPositionText ||
        length.text.size() > kMaxPositionText || offset.number < 0 || length.number < 0 ||
        length.number > DataCell::kCapacity)
        return false;
    span = {&field, offset.number, length.number};
    return true;
}

std::string place(const Span& span) {
    return "offset " + std::to_string(span.offset) + ", length " + std::to_string(span.length);
}

// The bounds of a fixed record are checked for both sides, overlaps only for writing: two fields
// may read the same positions, but not fill them.
void checkRecordLayout(const DescriptionElement& record, const FlatRecordFormat& format, FlatSide side) {
    const std::string recordName = nameOf(record);
    std::vector<Span> spans;
    for (const DescriptionElement* field : record.descendants(FieldList::FlatFields)) {
        Span span{};
        if (!positionOf(*field, span)) continue;
        // In fixed records of 80, offset 78 with length 2 ends exactly at 80 and fits; length 3
        // ends at 81 and fails.
        if (format.isFixed() && span.offset + span.length > format.fixedRecordLength())
            fail("Error - Field " + nameOf(*field) + " of " + recordName + " (" + place(span) +
                 ") does not fit into the fixed records of " + std::to_string(format.fixedRecordLength()) + " " +
                 std::string(format.unit()));
        // A field of length 0 occupies no position, so it cannot overlap anything, though it has
        // passed the bounds check above.
        if (span.length > 0) spans.push_back(span);
    }
    if (side != FlatSide::Writing) return;
    const Span tag{nullptr, format.tagOffset(), format.tagLength()};
    // Two stretches overlap when each starts before the other ends. With a tag at offset 0 of
    // length 3, a field at offset 3 only touches it and passes, while one at offset 2 of length 4
    // fails (2 < 3 and 0 < 6).
    for (const Span& span : spans)
        if (span.offset < tag.offset + tag.length && tag.offset < span.offset + span.length)
            fail("Error - Field " + nameOf(*span.field) + " of " + recordName + " (" + place(span) +
                 ") overlaps the record tag (" + place(tag) + ")");
    // Once sorted, comparing neighbours is enough: if each field starts at or after the end of the
    // one before, no two can overlap. The stable sort keeps fields of equal offset in document
    // order, so the message names them in that order.
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < spans.size(); ++i) {
        const Span& before = spans[i - 1];
        const Span& after = spans[i];
        if (after.offset < before.offset + before.length)
            fail("Error - Fields " + nameOf(*before.field) + " and " + nameOf(*after.field) + " of " + recordName +
                 " overlap (" + place(before) + "; " + place(after) + ")");
    }
}

}  // namespace

// The tag is the same for every record, so its fit into the fixed length is checked once, before
// the walk and even when there is no Grammar. The first failure ends the whole check.
void checkRecordLayouts(const DescriptionTree& description, const FlatRecordFormat& format, FlatSide side) {
    if (format.isFixed() && format.tagOffset() + format.tagLength() > format.fixedRecordLength())
        fail("Error - The record tag (offset " + std::to_string(format.tagOffset()) + ", length " +
             std::to_string(format.tagLength()) + ") does not fit into the fixed records of " +
             std::to_string(format.fixedRecordLength()) + " " + std::string(format.unit()));
    const DescriptionElement* grammar = description.first("Grammar");
    if (grammar == nullptr) return;
    // The record descriptions are the children of the grammar and of its groups that are
    // not groups themselves.
    std::vector<const DescriptionElement*> groups{grammar};
    // Groups may nest to any depth, so those still to visit wait in a list instead of on the call
    // stack. The last one found is taken first, which affects only which of several faults is
    // reported.
    while (!groups.empty()) {
        const DescriptionElement* group = groups.back();
        groups.pop_back();
        for (const DescriptionElement* child : group->children()) {
            if (child->name() == "GroupDescription")
                groups.push_back(child);
            else
                checkRecordLayout(*child, format, side);
        }
    }
}
