#include "flat/FlatRecordFormat.h"

#include <string>

#include "common/CodePage.h"
#include "common/Console.h"
#include "common/Numbers.h"
#include "common/XmlNode.h"
#include "description/RecordHandler.h"

std::int32_t readFlatNumber(XmlNode element, std::string_view attribute, std::size_t maxText, long minimum,
                            long maximum, std::int32_t& value) {
    const std::string_view text = element.attributeText(attribute);
    const long number = decimalValue(text);
    if (text.size() > maxText || number < minimum || number > maximum) {
        std::string line = "Error - unsupported ";
        line.append(element.name()).append(" ").append(attribute).append(" (");
        if (text.size() > maxText) {
            line.append("at most ").append(std::to_string(maxText)).append(" characters");
        } else {
            line.append("from ").append(std::to_string(minimum)).append(" to ").append(std::to_string(maximum));
        }
        line.append(") : ").append(text);
        writeErrLine(line);
        return 1;
    }
    value = static_cast<std::int32_t>(number);
    return 0;
}

std::int32_t FlatRecordFormat::read(const XmlDocument& description) {
    const XmlNode recordFormat = description.firstElementByTagName("RecordFormat");
    const XmlNode format = recordFormat.required("RecordFormat").firstElementChild();
    format.required("the format element inside RecordFormat");
    if (format.name() == "Fixed") {
        // A fixed record must fit into the record buffer with a zero byte after it.
        if (readFlatNumber(format, "Length", kMaxShortText, 1, RecordHandler::kRecordSize - 1,
                           fixedRecordLength_) != 0)
            return 1;
        terminatorText_.clear();
    } else {
        fixedRecordLength_ = 0;
        const std::string_view text = format.attributeText("RecordTerminator");
        unsigned long code = 0;
        // One character of the code page stands for itself, whatever its length in UTF-8.
        char local[8];
        std::size_t localLength = 0;
        const bool single = text.size() <= 4 && CodePage::toLocal(text, local, sizeof local, localLength) ==
                                                    CodePage::Result::Ok && localLength == 1;
        if (!single && (text.empty() || text.size() > kMaxShortText || !hexValue(text, code))) {
            writeErrLine(std::string("Error - unsupported RecordTerminator (one character or a hexadecimal "
                                     "character code of at most 3 characters) : ")
                             .append(text));
            return 1;
        }
        terminatorText_.assign(text);
    }
    const XmlNode tagInfo = description.firstElementByTagName("TagInfo");
    tagInfo.required("TagInfo");
    // The tag is copied into 1024-byte fields; the short texts keep it well inside.
    if (readFlatNumber(tagInfo, "Offset", kMaxShortText, 0, RecordHandler::kRecordSize - 1, tagOffset_) != 0)
        return 1;
    if (readFlatNumber(tagInfo, "Length", kMaxShortText, 1, 1023, tagLength_) != 0) return 1;
    return 0;
}
