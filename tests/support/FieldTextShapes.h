// SPDX-License-Identifier: Apache-2.0
#pragma once
// The shapes a field's text can take in an input document, for the end-to-end tests of
// the programs that read field values from XML (Sember, Toskel, Ostrel, Pallix): each
// program puts the content into one of its fields and checks what comes of it.
#include <vector>

namespace testing_support {

struct FieldTextShape {
    enum class Outcome {
        Value,        // the field's value is `value`
        Absent,       // the field counts as absent
        HoldsElement  // the field holds an element, <b>, and fails its record
    };
    const char* what;
    const char* content;  // what stands between the field's start and end tags
    Outcome outcome;
    const char* value;
};

// Values fit every field they are put in (ten characters, no X12 delimiter).
inline const std::vector<FieldTextShape>& fieldTextShapes() {
    using O = FieldTextShape::Outcome;
    static const std::vector<FieldTextShape> shapes = {
        {"plain text", "Widget", O::Value, "Widget"},
        {"a CDATA section", "<![CDATA[a&b <c]]>", O::Value, "a&b <c"},
        {"text split by a comment", "Wid<!--x-->get", O::Value, "Widget"},
        {"text split by a processing instruction", "Wid<?x y?>get", O::Value, "Widget"},
        {"text and CDATA joined", "Wi<![CDATA[dg]]>et", O::Value, "Widget"},
        {"a comment before the text", "<!--x-->Widget", O::Value, "Widget"},
        {"only a comment", "<!--Widget-->", O::Absent, ""},
        {"only a processing instruction", "<?x Widget?>", O::Absent, ""},
        {"nothing", "", O::Absent, ""},
        {"an element", "<b>Widget</b>", O::HoldsElement, ""},
        {"text beside an element", "Wid<b>get</b>", O::HoldsElement, ""},
        {"an element after a comment", "<!--x--><b>Widget</b>", O::HoldsElement, ""},
    };
    return shapes;
}

}  // namespace testing_support
