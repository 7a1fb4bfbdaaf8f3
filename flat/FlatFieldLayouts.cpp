/*
 * Turns the field descriptions of a flat record into checked numbers once and hands the same
 * result out for each later request with the same description node. layoutOf looks the node up in
 * layouts_; on a miss it runs readField over the FieldDescription elements, then, for the writing
 * side, readTag. The finished layout enters the map only when each step returned 0. A nonzero
 * status becomes nullptr, and nothing is cached for that node.
 */
#include "flat/FlatFieldLayouts.h"

#include <string>

#include "common/CodePage.h"
#include "common/Console.h"
#include "description/DataCell.h"
#include "description/RecordHandler.h"
#include "flat/FlatRecordFormat.h"

namespace {
// Attribute text limits of a flat field description.
constexpr std::size_t kMaxPositionText = 7;
constexpr std::size_t kMaxFieldNumberTextReading = 7;
// The text limit narrows the range as well: three characters allow -99 to 999, although the range
// passed to readFlatNumber is wider.
constexpr std::size_t kMaxFieldNumberTextWriting = 3;
// Written records keep room for a two-byte terminator inside the record buffer.
constexpr long kMaxWrittenEnd = RecordHandler::kRecordSize - 2;
}  // namespace

const FlatLayout* FlatFieldLayouts::layoutOf(XmlNode recordDescription) {
    const auto found = layouts_.find(recordDescription.raw());
    if (found != layouts_.end()) return &found->second;
    FlatLayout layout;
    for (const XmlNode& description : recordDescription.elementsByTagName("FieldDescription")) {
        FlatField field;
        // The layout is still a local here, so a bad field leaves no half-filled entry behind for
        // a later lookup to find.
        if (readField(description, field) != 0) return nullptr;
        layout.fields.push_back(field);
    }
    if (side_ == Side::Writing && readTag(recordDescription, layout.tag) != 0) return nullptr;
    // Later inserts may rehash an unordered_map but do not move its elements, so the returned
    // pointer stays valid while this object lives and the entry is not erased.
    return &layouts_.emplace(recordDescription.raw(), std::move(layout)).first->second;
}

std::int32_t FlatFieldLayouts::readTag(XmlNode recordDescription, std::string& tag) {
    const std::string_view tagValue = recordDescription.attributeText("TagValue");
    char local[1024];
    std::size_t length = 0;
    const CodePage::Result converted = CodePage::toLocal(tagValue, local, sizeof local, length);
    if (converted == CodePage::Result::TooLong) {
        writeErrLine(std::string("Error - TagValue longer than 1023 characters in the description of ")
                         .append(recordDescription.attribute("ElementName").value_or(recordDescription.name())));
        return 1;
    }
    if (converted != CodePage::Result::Ok) {
        writeErrLine(std::string("Error - TagValue not representable in the code page : ").append(tagValue));
        return 1;
    }
    // Assigned by length, so that the unused rest of the buffer stays out of the tag.
    tag.assign(local, length);
    return 0;
}

std::int32_t FlatFieldLayouts::readField(XmlNode description, FlatField& field) const {
    field.description = description;
    const bool writing = side_ == Side::Writing;
    const std::size_t numberText = writing ? kMaxFieldNumberTextWriting : kMaxFieldNumberTextReading;
    if (readFlatNumber(description, "FieldNumber", numberText, -999999, 9999999, field.fieldNumber) != 0) return 1;
    if (readFlatNumber(description, "Offset", kMaxPositionText, 0, 9999999, field.offset) != 0) return 1;
    if (readFlatNumber(description, "Length", kMaxPositionText, 0, DataCell::kCapacity, field.length) != 0)
        return 1;
    if (writing) {
        // Offset alone may be as large as 9999999, so it is this sum that keeps the field inside
        // the record. A field may end exactly at kMaxWrittenEnd.
        if (static_cast<long>(field.offset) + field.length > kMaxWrittenEnd) {
            std::string line = "Error - field does not fit into a record of ";
            line.append(std::to_string(kMaxWrittenEnd)).append(" bytes : ");
            line.append(description.attribute("ElementName").value_or(description.name()));
            writeErrLine(line);
            return 1;
        }
        const auto fill = description.attribute("FillCharacter");
        field.hasFill = fill.has_value();
        if (fill && !fill->empty()) {
            char local[16];
            std::size_t length = 0;
            // Only the first character counts; it is converted alone.
            std::size_t first = 1;
            while (first < fill->size() && (static_cast<unsigned char>((*fill)[first]) & 0xC0) == 0x80) ++first;
            // For a character of the two UTF-8 bytes C3 A9 the loop stops at first = 2, so both
            // are converted together. A conversion that yields no byte is refused too, because
            // local[0] is read below.
            if (CodePage::toLocal(fill->substr(0, first), local, sizeof local, length) != CodePage::Result::Ok ||
                length == 0) {
                writeErrLine(std::string("Error - FillCharacter not representable in the code page : ").append(*fill));
                return 1;
            }
            field.fill = local[0];
        }
    }
    return 0;
}
