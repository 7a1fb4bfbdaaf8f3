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

#include "common/Failure.h"
#include "common/Limits.h"
#include "source/SourceConverter.h"

void SourceConverter::buildGroup(OutputDocument& document, OutputDocument::NodeId parent,
                                 const DescriptionElement& description, std::int32_t& recordStatus) {
    RecordReader& reader = recordReader();
    const OutputDocument::NodeId group = document.appendElement(parent, description.text(Attribute::ElementName));
    if (description.name() == "Grammar") addSchemaLocation(document, group);

    // One record against its description: cells, XML, then the next record. A failure
    // on the way concerns the current record.
    const auto buildRecord = [&](const DescriptionElement& recordDescription) {
        try {
            reader.parseRecord(recordDescription);
            reader.convertCellsToXML();
            reader.writeRecordToXML(document, group, recordDescription);
        } catch (Failure& failure) {
            reader.locate(failure);
            throw;
        }
        recordStatus = reader.readRecord();
    };
    const auto currentTag = [&]() {
        try {
            const std::string_view tag = reader.getRecordTag();
            if (tag.size() > limits::kText)
                fail("Error - record tag longer than " + std::to_string(limits::kText) + " characters");
            return tag;
        } catch (Failure& failure) {
            reader.locate(failure);
            throw;
        }
    };

    // The header record of the group is taken by position; its tag is not compared.
    const DescriptionElement& header =
        required(description.firstElementChild(), "the header record description of a group");
    buildRecord(header);

    const DescriptionElement* candidate = header.nextElementSibling();
    if (candidate == nullptr) return;
    std::string_view expected = candidate->tag();

    while (recordStatus >= 0) {
        const std::string_view tag = currentTag();
        // Forward only: a record that no later description names ends the group.
        while (tag != expected) {
            candidate = candidate->nextElementSibling();
            if (candidate == nullptr) return;
            expected = candidate->tag();
        }
        // The candidate stays: the same description may match any number of records.
        if (candidate->name() == "GroupDescription")
            buildGroup(document, group, *candidate, recordStatus);
        else
            buildRecord(*candidate);
    }
}
