// SPDX-License-Identifier: Apache-2.0
#include "describe/SegmentProfile.h"

#include "describe/XmlText.h"

namespace {

std::string twoDigits(std::size_t number) {
    std::string text = std::to_string(number);
    return text.size() < 2 ? "0" + text : text;
}

std::string valuesComment(const ValueTyping& typing, const FieldTyping& type) {
    return "  <!-- " + std::to_string(typing.count()) + (typing.count() == 1 ? " value: " : " values: ") +
           type.explanation + " -->\n";
}

}  // namespace

void SegmentProfile::add(const std::vector<std::vector<std::string>>& elements) {
    ++occurrences_;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::vector<std::string>& components = elements[i];
        bool data = false;
        for (const std::string& component : components) data = data || !component.empty();
        if (!data) continue;
        Position& position = positions_[i + 1];
        position.composite = position.composite || components.size() > 1;
        for (std::size_t c = 0; c < components.size(); ++c) {
            if (components[c].empty()) continue;
            position.components.try_emplace(c + 1, ValueTyping::Format::X12).first->second.add(components[c]);
        }
    }
}

std::string SegmentProfile::description(std::size_t indent) const {
    const std::string margin(indent, ' ');
    std::string text = margin + "<SegmentDescription ElementName=\"" + xml_text::attribute(tag_) + "\" TagValue=\"" +
                       xml_text::attribute(tag_) + "\">\n";
    // A segment that never held a value still needs one description, as Vastrin reads
    // its first.
    if (positions_.empty())
        text += margin + "  <ElementDescription FieldNumber=\"1\" ElementName=\"" + tag_ +
                "01\" DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"1\" Truncatable=\"false\"/>  <!-- no value in the "
                "samples -->\n";
    for (const auto& [number, position] : positions_) {
        const std::string field = std::to_string(number);
        const std::string name = tag_ + twoDigits(number);
        if (!position.composite) {
            const ValueTyping& typing = position.components.begin()->second;
            const FieldTyping type = typing.choose();
            text += margin + "  <ElementDescription FieldNumber=\"" + field + "\" ElementName=\"" + name +
                    "\" DataType=\"" + type.dataType + "\" " + type.attributes + "/>" + valuesComment(typing, type);
            continue;
        }
        text += margin + "  <CompositeStructureDescription FieldNumber=\"" + field + "\" ElementName=\"" + name + "\">\n";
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
