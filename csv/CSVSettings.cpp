// SPDX-License-Identifier: Apache-2.0
#include "csv/CSVSettings.h"

#include "descriptions/RecordHandler.h"
#include "failure/Failure.h"
#include "text/Numbers.h"

namespace {

// Turns the CSV settings of a description into a checked CSVSettings value. The three required
// texts are fetched first, then checked, and only then are the two delimiters converted, so
// characterFromText sees only text that isUsableCharacterText accepted. The optional elements are
// looked up separately, and a null element selects the default.
std::string_view requiredValue(const DescriptionTree& description, std::string_view name) {
    return description.requiredSetting(name).text(Attribute::Value);
}

[[noreturn]] void failUnusable(std::string_view name, std::string_view value) {
    std::string line = "Error - ";
    line += name;
    line += " value is neither one character nor a hexadecimal character code: \"";
    line += value;
    line += "\"";
    fail(std::move(line));
}

// A number of records: one to nine decimal digits and nothing else.
long headerRecordsOf(const DescriptionElement* element) {
    if (element == nullptr) return 0;
    const std::string_view text = element->text(Attribute::Value);
    // The limit of nine digits keeps the result at or below 999999999, which fits even a 32-bit
    // long. "007" passes, while "", "-1" and "1 " fail.
    const bool usable =
        !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!usable) fail("Error - HeaderRecords value is not a number of records: \"" + std::string(text) + "\"");
    return decimalValue(text);
}

bool byteOrderMarkOf(const DescriptionElement* element) {
    if (element == nullptr) return false;
    const std::string_view text = element->text(Attribute::Value);
    // The comparison is exact, so "True", "1" and an empty value all fail instead of counting as
    // false.
    if (text != "true" && text != "false")
        fail("Error - ByteOrderMark value is neither true nor false: \"" + std::string(text) + "\"");
    return text == "true";
}

}  // namespace

bool CSVSettings::isUsableCharacterText(std::string_view text) {
    // One character of the code page (which may take several bytes in the description's
    // UTF-8), or a hexadecimal number.
    return RecordHandler::isCharacterText(text);
}

CSVSettings CSVSettings::read(const DescriptionTree& description) {
    // All three are fetched before any is checked, so a missing setting is reported ahead of an
    // unusable value in another.
    const std::string_view terminator = requiredValue(description, "RecordTerminator");
    const std::string_view column = requiredValue(description, "ColumnDelimiter");
    const std::string_view text = requiredValue(description, "TextDelimiter");
    if (!isUsableCharacterText(terminator)) failUnusable("RecordTerminator", terminator);
    if (!isUsableCharacterText(column)) failUnusable("ColumnDelimiter", column);
    if (!isUsableCharacterText(text)) failUnusable("TextDelimiter", text);
    CSVSettings settings;
    // The terminator stays text, copied into the settings, while each delimiter becomes a single
    // char.
    settings.recordTerminator.assign(terminator);
    settings.columnDelimiter = RecordHandler::characterFromText(column);
    settings.textDelimiter = RecordHandler::characterFromText(text);
    settings.headerRecords = headerRecordsOf(description.first("HeaderRecords"));
    settings.byteOrderMark = byteOrderMarkOf(description.first("ByteOrderMark"));
    return settings;
}
