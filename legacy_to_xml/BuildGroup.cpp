// SPDX-License-Identifier: Apache-2.0
// The grammar-directed building of groups from tagged records: the records of one
// document arrive as a flat sequence and are placed into nested group elements by
// matching their tags, forward only, against the TagValue of the descriptions.
//
// Only the record-reader operations every tagged format offers are used here
// (getRecordTag, parseRecord, convertCellsToXML, writeRecordToXML, readRecord), so the
// flat and the X12 readers share this builder.
#include <string>
#include <string_view>

#include "failure/Failure.h"
#include "legacy_to_xml/SourceConverter.h"
#include "text/Limits.h"
#include "text/PrintableText.h"

namespace {

// Runs `step` on the current record, adding its location to a failure on the way out.
template <class Step>
auto atRecord(const RecordReader& reader, Step&& step) {
    try {
        return step();
    } catch (Failure& failure) {
        reader.locate(failure);
        throw;
    }
}

}  // namespace

void SourceConverter::buildGroup(OutputDocument& document, OutputDocument::NodeId parent,
                                 const DescriptionElement& description, std::int32_t& recordStatus) {
    const OutputDocument::NodeId group = document.appendElement(parent, description.text(Attribute::ElementName));
    if (description.name() == "Grammar") addSchemaLocation(document, group);

    // The header record of the group is taken by position; its tag is not compared.
    const DescriptionElement& header =
        required(description.firstElementChild(), "the header record description of a group");
    buildRecord(document, group, header, recordStatus);
    matchRecords(document, group, header.nextElementSibling(), recordStatus, RecordMatch{});
}

void SourceConverter::matchRecords(OutputDocument& document, OutputDocument::NodeId parent,
                                   const DescriptionElement* candidate, std::int32_t& recordStatus,
                                   const RecordMatch& match) {
    if (candidate == nullptr) return;
    RecordReader& reader = recordReader();
    std::string_view expected = candidate->tag();
    while (recordStatus > 0 || (recordStatus == 0 && !match.emptyRecordEnds)) {
        const std::string_view tag = atRecord(reader, [&] {
            const std::string_view text = reader.getRecordTag();
            if (text.size() > limits::kText)
                fail("Error - record tag longer than " + std::to_string(limits::kText) + " characters");
            return text;
        });
        if (!match.endTag.empty() && tag == match.endTag) return;
        // Forward only: a record that no later description names ends the sequence.
        while (tag != expected) {
            candidate = candidate->nextElementSibling();
            if (candidate == nullptr) {
                if (match.unmatchedMessage.empty()) return;
                atRecord(reader, [&] { fail(std::string(match.unmatchedMessage) + printableText(tag)); });
            }
            expected = candidate->tag();
        }
        // The candidate stays: the same description may match any number of records.
        if (candidate->name() == "GroupDescription")
            buildGroup(document, parent, *candidate, recordStatus);
        else
            buildRecord(document, parent, *candidate, recordStatus);
    }
}

void SourceConverter::buildRecord(OutputDocument& document, OutputDocument::NodeId parent,
                                  const DescriptionElement& recordDescription, std::int32_t& recordStatus) {
    RecordReader& reader = recordReader();
    // A failure on the way concerns the current record.
    atRecord(reader, [&] {
        reader.parseRecord(recordDescription);
        reader.convertCellsToXML();
        reader.writeRecordToXML(document, parent, recordDescription);
    });
    recordStatus = reader.readRecord();
}
