#pragma once
// The positions of the fields of each record description (FieldDescription
// FieldNumber, Offset, Length, FillCharacter), read from the description the first
// time a record of that kind is met and kept for the run, so that a record costs no
// attribute lookups beyond what its cells need. The description does not change
// during a run.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/XmlNode.h"

struct FlatField {
    XmlNode description;
    std::int32_t fieldNumber = 0;
    std::int32_t offset = 0;
    std::int32_t length = 0;
    bool hasFill = false;  // FillCharacter present (a missing one is a COM error when it is needed)
    char fill = 0;         // its first character in the code page; 0 for an empty text
};

// The fields of one record description, and for the writer its tag in the code page.
struct FlatLayout {
    std::vector<FlatField> fields;
    std::string tag;
};

class FlatFieldLayouts {
public:
    enum class Side { Reading, Writing };

    explicit FlatFieldLayouts(Side side) : side_(side) {}

    // The FieldDescription elements inside `recordDescription`, in document order
    // (and on the writing side its TagValue); nullptr after an "Error - " line when
    // one of them holds unusable values. Missing attributes raise ComError.
    const FlatLayout* layoutOf(XmlNode recordDescription);

private:
    [[nodiscard]] std::int32_t readField(XmlNode description, FlatField& field) const;
    [[nodiscard]] static std::int32_t readTag(XmlNode recordDescription, std::string& tag);

    Side side_;
    std::unordered_map<const void*, FlatLayout> layouts_;
};
