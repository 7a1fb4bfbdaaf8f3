// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatRecordFormat.h"

#include <string>

#include "descriptions/RecordHandler.h"
#include "failure/Failure.h"
#include "text/CodePage.h"
#include "text/Numbers.h"

// Turns the description's settings into the shape of a flat record: the unit of its positions, a
// fixed length or a terminator, and the place of the tag. The constructor takes them in that order
// and fails at the first unusable one, so a finished format holds checked values. Its numbers go
// through readFlatNumber, which limits the length of the text as well as the value.
std::int32_t readFlatNumber(const DescriptionElement& element, Attribute attribute, std::size_t maxText, long minimum,
                            long maximum) {
    const std::string_view text = element.text(attribute);
    const long number = element.numberOf(attribute);
    // Both limits count: with `maxText` 3 the text "0005" is refused even if 5 is in range. When
    // both are broken, the message names the text limit.
    if (text.size() > maxText || number < minimum || number > maximum) {
        std::string line = "Error - unsupported ";
        line.append(element.name()).append(" ").append(attributeName(attribute)).append(" (");
        if (text.size() > maxText)
            line.append("at most ").append(std::to_string(maxText)).append(" characters");
        else
            line.append("from ").append(std::to_string(minimum)).append(" to ").append(std::to_string(maximum));
        line.append(") : ").append(text);
        fail(std::move(line));
    }
    return static_cast<std::int32_t>(number);
}

namespace {

// Widths value="characters" gives the measure of the code page; "bytes" (and no Widths
// element) gives none.
const CharacterMeasure* widthsOf(const DescriptionElement* widths) {
    if (widths == nullptr) return nullptr;
    const std::string_view value = widths->text(Attribute::Value);
    if (value == "bytes") return nullptr;
    // The match is exact: "Bytes" fails instead of being taken for the default.
    if (value != "characters")
        fail("Error - Widths value is neither bytes nor characters: \"" + std::string(value) + "\"");
    const CharacterMeasure* measure = CharacterMeasure::ofCodePage();
    if (measure == nullptr)
        fail("Error - Widths in characters are not supported in the code page " + CodePage::name() +
             " (only UTF-8 and single-byte code pages)");
    return measure;
}

}  // namespace

// The tag is not compared with the fixed length here; checkRecordLayouts does that.
FlatRecordFormat::FlatRecordFormat(const DescriptionTree& description) {
    characters_ = widthsOf(description.first("Widths"));
    const DescriptionElement& recordFormat = description.requiredSetting("RecordFormat");
    const DescriptionElement& format =
        required(recordFormat.firstElementChild(), "the format element inside RecordFormat");
    if (format.name() == "Fixed") {
        // A fixed record must fit into the record buffer with a zero byte after it.
        fixedRecordLength_ =
            readFlatNumber(format, Attribute::Length, kMaxShortText, 1, RecordHandler::kRecordSize - 1);
    } else {
        // A format element of any name but Fixed is read this way.
        const std::string_view text = format.text(Attribute::RecordTerminator);
        unsigned long code = 0;
        // One character of the code page stands for itself, whatever its length in UTF-8.
        char local[8];
        // "é" is two bytes in UTF-8 but counts as single when the code page holds it in one byte.
        // The limit of 4 bytes on the text is the longest UTF-8 character.
        std::size_t localLength = 0;
        const bool single = text.size() <= 4 &&
                            CodePage::toLocal(text, local, sizeof local, localLength) == CodePage::Result::Ok &&
                            localLength == 1;
        // "0D" converts to two bytes, so it is not single and has to pass as a hexadecimal code.
        // `code` serves only this test; what is kept is the text as written.
        if (!single && (text.empty() || text.size() > kMaxShortText || !hexValue(text, code)))
            fail(std::string("Error - unsupported RecordTerminator (one character or a hexadecimal character code of "
                             "at most 3 characters) : ")
                     .append(text));
        terminatorText_.assign(text);
    }
    const DescriptionElement& tagInfo = description.requiredSetting("TagInfo");
    // The tag is copied into 1024-byte fields; the short texts keep it well inside.
    tagOffset_ = readFlatNumber(tagInfo, Attribute::Offset, kMaxShortText, 0, RecordHandler::kRecordSize - 1);
    // A tag needs at least one position, so length 0 is refused.
    tagLength_ = readFlatNumber(tagInfo, Attribute::Length, kMaxShortText, 1, static_cast<long>(limits::kText));
}
