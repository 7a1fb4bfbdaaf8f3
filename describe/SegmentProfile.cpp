// SPDX-License-Identifier: Apache-2.0
#include "describe/SegmentProfile.h"

#include "xml/XmlText.h"

namespace {

// Pads a position below 10 with a zero: 7 gives "07", 12 stays "12", and 100 keeps its three
// digits.
std::string twoDigits(std::size_t number) {
    std::string text = std::to_string(number);
    return text.size() < 2 ? "0" + text : text;
}

// The explanation goes into an XML comment unescaped, so it must not contain two hyphens in a row.
std::string valuesComment(const ValueTyping& typing, const FieldTyping& type) {
    return "  <!-- " + std::to_string(typing.count()) + (typing.count() == 1 ? " value: " : " values: ") +
           type.explanation + " -->\n";
}

}  // namespace

// Splits one occurrence into elements and each element into components, and hands each non-empty
// component to the ValueTyping of its position. With "*" and ":" as separators, "A**B:C" gives A
// to position 1, nothing to position 2, and B and C to components 1 and 2 of position 3.
void SegmentProfile::add(std::string_view elements, char elementSeparator, char componentSeparator) {
    ++occurrences_;
    std::size_t number = 0;
    // The "<=" lets the loop visit the empty element after a trailing separator; it ends because
    // from then becomes size() + 1.
    for (std::size_t from = 0; from <= elements.size();) {
        std::size_t end = elements.find(elementSeparator, from);
        if (end == std::string_view::npos) end = elements.size();
        const std::string_view element = elements.substr(from, end - from);
        from = end + 1;
        ++number;
        // An empty element, or one of component separators alone, holds no value. It is skipped
        // after its number was counted and before positions_[number] would create an entry, so a
        // stored position has at least one component, which description() relies on.
        if (element.find_first_not_of(componentSeparator) == std::string_view::npos) continue;
        Position& position = positions_[number];
        // Once set, the flag stays. Values seen earlier without a separator were stored as
        // component 1 and remain there when the position turns composite.
        position.composite = position.composite || element.find(componentSeparator) != std::string_view::npos;
        std::size_t component = 0;
        for (std::size_t at = 0; at <= element.size();) {
            std::size_t stop = element.find(componentSeparator, at);
            if (stop == std::string_view::npos) stop = element.size();
            // Counted for empty components too, so that in "A::C" the C is component 3.
            ++component;
            if (stop > at)
                position.components.try_emplace(component, ValueTyping::Format::X12, *cells_)
                    .first->second.add(element.substr(at, stop - at));
            at = stop + 1;
        }
    }
}

std::string SegmentProfile::description(std::size_t indent) const {
    const std::string margin(indent, ' ');
    std::string text = margin + "<SegmentDescription ElementName=\"" + xmltext::attributeValue(tag_) +
                       "\" TagValue=\"" + xmltext::attributeValue(tag_) + "\">\n";
    // A segment that never held a value still needs one description, as Vastrin reads
    // its first.
    if (positions_.empty())
        text +=
            margin + "  <ElementDescription FieldNumber=\"1\" ElementName=\"" + tag_ +
            "01\" DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"1\" Truncatable=\"false\"/>  <!-- no value in the "
            "samples -->\n";
    for (const auto& [number, position] : positions_) {
        const std::string field = std::to_string(number);
        const std::string name = tag_ + twoDigits(number);
        // Without a component separator every value went to component 1, so the first entry of the
        // map is the only one.
        if (!position.composite) {
            const ValueTyping& typing = position.components.begin()->second;
            const FieldTyping type = typing.choose();
            text += margin + "  <ElementDescription FieldNumber=\"" + field + "\" ElementName=\"" + name +
                    "\" DataType=\"" + type.dataType + "\" " + type.attributes + "/>" + valuesComment(typing, type);
            continue;
        }
        text +=
            margin + "  <CompositeStructureDescription FieldNumber=\"" + field + "\" ElementName=\"" + name + "\">\n";
        // Only components that held a value are listed, under their own numbers: values in
        // components 1 and 3 give SubFieldNumber 1 and 3, with names ending in -01 and -03.
        for (const auto& [sub, typing] : position.components) {
            const FieldTyping type = typing.choose();
            text += margin + "    <ComponentDescription FieldNumber=\"" + field + "\" SubFieldNumber=\"" +
                    std::to_string(sub) + "\" ElementName=\"" + name + "-" + twoDigits(sub) + "\" DataType=\"" +
                    type.dataType + "\" " + type.attributes + "/>" + valuesComment(typing, type);
        }
        text += margin + "  </CompositeStructureDescription>\n";
    }
    return text + margin + "</SegmentDescription>\n";
}
