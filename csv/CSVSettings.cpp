#include "csv/CSVSettings.h"

#include "common/Console.h"
#include "description/RecordHandler.h"

namespace {

std::string_view requiredValue(const XmlDocument& description, std::string_view name) {
    return description.firstElementByTagName(name).required(name).attributeText("value");
}

std::int32_t reportUnusable(std::string_view name, std::string_view value) {
    std::string line = "Error - ";
    line += name;
    line += " value is neither one character nor a hexadecimal character code: \"";
    line += value;
    line += "\"";
    writeErrLine(line);
    return 1;
}

}  // namespace

bool CSVSettings::isUsableCharacterText(std::string_view text) {
    // One character of the code page (which may take several bytes in the
    // description's UTF-8), or a hexadecimal number.
    return RecordHandler::isCharacterText(text);
}

std::int32_t CSVSettings::read(const XmlDocument& description, CSVSettings& settings) {
    std::string_view terminator = requiredValue(description, "RecordTerminator");
    std::string_view column = requiredValue(description, "ColumnDelimiter");
    std::string_view text = requiredValue(description, "TextDelimiter");
    if (!isUsableCharacterText(terminator)) return reportUnusable("RecordTerminator", terminator);
    if (!isUsableCharacterText(column)) return reportUnusable("ColumnDelimiter", column);
    if (!isUsableCharacterText(text)) return reportUnusable("TextDelimiter", text);
    settings.recordTerminator.assign(terminator);
    settings.columnDelimiter = RecordHandler::characterFromText(column);
    settings.textDelimiter = RecordHandler::characterFromText(text);
    return 0;
}
