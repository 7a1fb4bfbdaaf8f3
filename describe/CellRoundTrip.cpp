// SPDX-License-Identifier: Apache-2.0
#include "describe/CellRoundTrip.h"

#include <stdexcept>

#include "failure/Failure.h"
#include "text/CodePage.h"
#include "xml/XmlText.h"

// Builds a one-field description in memory and uses its cell to test whether legacy bytes survive
// the trip to XML and back. The constructor sets up document_, tree_ and field_ once, and each
// xmlFor call then reuses field_ and the single slot_.
CellRoundTrip::CellRoundTrip(std::string_view dataType, const std::string& attributes, bool fitsField)
    : fitsField_(fitsField) {
    document_.setValidateOnParse(false);
    const std::string text =
        "<RecordDescription ElementName=\"Record\"><FieldDescription ElementName=\"Value\" "
        "FieldNumber=\"1\" DataType=\"" +
        xmltext::attributeValue(dataType) + "\" " + attributes + "/></RecordDescription>";
    if (!document_.loadMemory(text, "round-trip.xml")) throw std::logic_error("round-trip field: " + text);
    tree_.emplace(document_);
    field_ = tree_->first("FieldDescription");
    if (field_ == nullptr || field_->cellType() == CellType::None)
        throw std::logic_error("round-trip field without a cell: " + text);
}

std::optional<std::string> CellRoundTrip::xmlFor(std::string_view legacy) {
    // Checked first, so that the casts to int32_t below cannot overflow.
    if (legacy.size() > static_cast<std::size_t>(DataCell::kCapacity)) return std::nullopt;
    try {
        DataCell& toXml = slot_.create(field_->cellType(), 1, *field_);
        toXml.putField(legacy.data(), static_cast<std::int32_t>(legacy.size()));
        toXml.convertToXML();
        // Copied out because the slot is released and then used for the second cell, which takes
        // this text as its input.
        const std::string xml(toXml.text());
        slot_.release();

        DataCell& back = slot_.create(field_->cellType(), 1, *field_);
        back.putField(xml.data(), static_cast<std::int32_t>(xml.size()));
        back.convertFromXML();
        if (fitsField_) back.fitToField();
        // If "007" came back as "7", the result would be nothing.
        const bool same = back.text() == legacy && back.length() == static_cast<std::int32_t>(legacy.size());
        slot_.release();
        std::string utf8;
        // The way back uses the cell's own bytes; UTF-8 is made only for the caller.
        if (!same || !CodePage::appendUtf8(xml, utf8)) return std::nullopt;
        return utf8;
    } catch (const Failure&) {
        // A conversion that throws skips the releases above, so the slot is emptied here for the
        // next call.
        slot_.release();
        return std::nullopt;
    }
}
