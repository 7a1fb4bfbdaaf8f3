#include "flat/FlatField.h"

#include <string>

#include "common/Failure.h"
#include "description/DataCell.h"
#include "description/RecordHandler.h"
#include "flat/FlatRecordFormat.h"

namespace {
// Attribute text limits of a flat field description.
constexpr std::size_t kMaxPositionText = 7;
constexpr std::size_t kMaxFieldNumberTextReading = 7;
constexpr std::size_t kMaxFieldNumberTextWriting = 3;
// Written records keep room for a two-byte terminator inside the record buffer.
constexpr long kMaxWrittenEnd = RecordHandler::kRecordSize - 2;

std::string nameOf(const DescriptionElement& description) {
    return std::string(description.attribute(Attribute::ElementName).value_or(description.name()));
}
}  // namespace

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
        }
        fields.push_back(field);
    }
}
