// SPDX-License-Identifier: Apache-2.0
// Every cell class in both directions. The first bytes of the input make the field
// description (data type, Length, MinLength, MaxLength, FillCharacter, Truncatable), the
// rest is the content: convertFromXML and fitToField on one cell, convertToXML on a fresh
// one in the same slot. Whatever a conversion does, the cell keeps its promises.
//
// Input: [type] [flags] [Length: 2] [MinLength: 2] [MaxLength: 2] [fill: 4] content...
// flags: bit 0, 1, 2 Length, MinLength, MaxLength present; bits 3-4 Truncatable absent,
// "false", "true", "False"; bits 5-6 FillCharacter absent, one character, empty, four.
// A length of 0xFF00 or more is one of kOddNumbers, any other v is the number v % 1100 - 20.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzDescriptions.h"
#include "descriptions/CellFactory.h"
#include "failure/Failure.h"
#include "text/CodePage.h"

namespace {

constexpr std::size_t kHeader = 12;

const char* const kTypes[] = {"AN", "X12-AN", "N",         "N2",     "X12-N0",      "X12-N3",
                              "R",  "X12-R",  "DYYYYMMDD", "X12-DT", "DMMsDDsYYYY", "X12-TM"};
const char* const kOddNumbers[] = {"", " 7", "+8", "12abc", "0x10", "9999999999999999", "-0", "1e3"};

// A character from 0x20 to 0xFF, as a character reference (every one is allowed in XML).
std::string character(std::uint8_t byte) {
    static const char hex[] = "0123456789ABCDEF";
    const unsigned code = 0x20u + byte % 0xE0u;
    return std::string("&#x") + hex[code >> 4] + hex[code & 0xF] + ";";
}

std::string number(const std::uint8_t* bytes) {
    const unsigned value = static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
    if (value >= 0xFF00u) return kOddNumbers[value % 8];
    return std::to_string(static_cast<int>(value % 1100) - 20);
}

std::string fieldDescription(const std::uint8_t* header) {
    const std::uint8_t flags = header[1];
    std::string text = "<FieldDescription ElementName=\"Value\" DataType=\"";
    text += kTypes[header[0] % 12];
    text += "\"";
    if (flags & 1) text += " Length=\"" + number(header + 2) + "\"";
    if (flags & 2) text += " MinLength=\"" + number(header + 4) + "\"";
    if (flags & 4) text += " MaxLength=\"" + number(header + 6) + "\"";
    static const char* const truncatable[] = {nullptr, "false", "true", "False"};
    if (const char* value = truncatable[(flags >> 3) & 3]) text += std::string(" Truncatable=\"") + value + "\"";
    switch ((flags >> 5) & 3) {
        case 1: text += " FillCharacter=\"" + character(header[8]) + "\""; break;
        case 2: text += " FillCharacter=\"\""; break;
        case 3:
            text += " FillCharacter=\"";
            for (int i = 8; i < 12; ++i) text += character(header[i]);
            text += "\"";
            break;
        default: break;
    }
    return text + "/>";
}

}  // namespace

// The code page of the locale (LC_ALL=C.UTF-8 for the multi-byte paths); the C locale
// gives ISO-8859-1.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!CodePage::initialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return -1;
    const fuzz::Description description(fieldDescription(data));
    const DescriptionElement& field = *description.tree().root();
    FUZZ_CHECK(field.cellType() != CellType::None);
    const char* content = reinterpret_cast<const char*>(data + kHeader);
    const auto count = static_cast<std::int32_t>(size - kHeader);

    CellSlot slot;
    DataCell& written = slot.create(field.cellType(), 1, field);
    fuzz::checkCell(written);
    FUZZ_CHECK(written.length() == 0);
    try {
        written.putField(content, count);
        fuzz::checkCell(written);
        written.convertFromXML();
        fuzz::checkCell(written);
        written.fitToField();
    } catch (const Failure&) {}
    fuzz::checkCell(written);

    DataCell& read = slot.create(field.cellType(), 2, field);
    fuzz::checkCell(read);
    FUZZ_CHECK(read.length() == 0);
    try {
        read.putField(content, count);
        fuzz::checkCell(read);
        read.convertToXML();
    } catch (const Failure&) {}
    fuzz::checkCell(read);
    return 0;
}
