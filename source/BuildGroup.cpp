// The grammar-directed building of groups from tagged records: the records of one
// document arrive as a flat sequence and are placed into nested group elements by
// matching their tags, forward only, against the TagValue of the descriptions.
//
// Only the record-reader operations every tagged format offers are used here
// (getRecordTag, parseRecord, convertCellsToXML, writeRecordToXML, readRecord), so
// the flat and the X12 readers share this builder.
#include <cstring>
#include <string>
#include <string_view>

#include "common/CodePage.h"
#include "common/ComError.h"
#include "common/Console.h"
#include "source/SourceConverter.h"

namespace {

// Tags and TagValue texts are held in fields of this size, terminating zero included.
constexpr std::size_t kTagFieldSize = 1024;

// The TagValue of `candidate` in the code page, into a tag field; 1 after a message
// when it is longer than 1023 bytes or cannot be represented. A missing TagValue
// raises ComError.
std::int32_t readExpectedTag(XmlNode candidate, char (&field)[kTagFieldSize], std::string_view& tag) {
    const std::string_view text = candidate.attributeText("TagValue");
    std::size_t length = 0;
    switch (CodePage::toLocal(text, field, sizeof field, length)) {
    case CodePage::Result::Ok:
        tag = std::string_view(field, length);
        return 0;
    case CodePage::Result::TooLong:
        writeErrLine(std::string("Error - TagValue longer than 1023 characters in the description of ")
                         .append(candidate.attribute("ElementName").value_or(candidate.name())));
        return 1;
    default:
        writeErrLine(std::string("Error - TagValue not representable in the code page : ").append(text));
        return 1;
    }
}

}  // namespace

std::int32_t SourceConverter::buildGroup(OutputDocument::NodeId parent, XmlNode description,
                                         std::int32_t& recordStatus) {
    RecordReader& reader = *recordReader_;
    OutputDocument* document = reader.document();
    if (document == nullptr)
        throw ComError(status::kInvalidPointer, kXmlLayerSource, "No output document is attached to the record reader");

    const OutputDocument::NodeId group = document->appendElement(parent, description.attributeText("ElementName"));
    if (description.name() == "Grammar") addSchemaLocation(group);

    // One record against its description: cells, XML, then the next record.
    const auto buildRecord = [&](XmlNode recordDescription) -> std::int32_t {
        if (const std::int32_t status = reader.parseRecord(recordDescription); status != 0) return status;
        if (const std::int32_t status = reader.convertCellsToXML(); status != 0) return status;
        reader.writeRecordToXML(group, recordDescription);
        recordStatus = reader.readRecord();
        return 0;
    };

    // The header record of the group is taken by position; its tag is not compared.
    const XmlNode header = description.firstElementChild();
    header.required("the header record description of a group");
    if (const std::int32_t status = buildRecord(header); status != 0) return status;

    XmlNode candidate = header.nextElementSibling();
    if (candidate.isNull()) return 0;
    char expectedField[kTagFieldSize];
    std::string_view expected;
    if (readExpectedTag(candidate, expectedField, expected) != 0) return 1;

    char tagField[kTagFieldSize];
    while (recordStatus >= 0) {
        tagField[0] = '\0';
        if (const std::int32_t status = reader.getRecordTag(tagField); status != 0) return status;
        const std::size_t tagLength = strnlen(tagField, sizeof tagField);
        if (tagLength >= sizeof tagField) {
            writeErrLine("Error - record tag longer than 1023 characters");
            return 1;
        }
        const std::string_view tag(tagField, tagLength);
        // Forward only: a record that no later description names ends the group.
        while (tag != expected) {
            candidate = candidate.nextElementSibling();
            if (candidate.isNull()) return 0;
            if (readExpectedTag(candidate, expectedField, expected) != 0) return 1;
        }
        // The candidate stays: the same description may match any number of records.
        if (candidate.name() == "GroupDescription") {
            if (const std::int32_t status = buildGroup(group, candidate, recordStatus); status != 0) return status;
        } else {
            if (const std::int32_t status = buildRecord(candidate); status != 0) return status;
        }
    }
    return 0;
}
