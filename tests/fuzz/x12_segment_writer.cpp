// SPDX-License-Identifier: Apache-2.0
// The X12 segment writer on arbitrary record documents: every child of the input's root
// element loaded against the segment description of its name and written as a segment.
// Whatever is written reads back as the same number of segments, each with its tag and
// never ending with a separator, and every value the reader then finds is free of
// delimiters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDescriptions.h"
#include "failure/Failure.h"
#include "io/ByteSink.h"
#include "io/ByteSource.h"
#include "x12/X12RecordReader.h"
#include "x12/X12RecordWriter.h"
#include "xml/XmlDocument.h"

namespace {

// Every element takes 1 to 20 characters; tests vary only its position and data type.
std::string element(const char* name, int number, const char* type) {
    return description_xml::element(number, name,
                                    std::string("DataType=\"") + type + "\" MinLength=\"1\" MaxLength=\"20\"");
}

// `field` repeats the FieldNumber of the enclosing composite; `number` is the position inside it.
std::string component(const char* name, int field, int number) {
    return description_xml::component(field, number, name, "DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"9\"");
}

// Position 3 of A, position 2 of B and component 3 of b3 are left out on purpose, so a record can
// make the writer cross gaps. The delimiters here must stay the ones the reader is given below.
const std::string kDescription =
    "<X12FileDescription><Delimiters><SegmentTerminator value=\"~\"/><ElementSeparator value=\"*\"/>"
    "<ComponentSeparator value=\"&gt;\"/><RepetitionSeparator value=\"^\"/></Delimiters>"
    "<Grammar ElementName=\"T\">"
    "<SegmentDescription ElementName=\"A\" TagValue=\"AA\">" +
    element("a1", 1, "X12-AN") + element("a2", 2, "X12-ID") + element("a4", 4, "X12-R") + element("a5", 5, "X12-N2") +
    element("a6", 6, "X12-DT") + element("a7", 7, "X12-TM") + element("a8", 8, "X12-N0") +
    "</SegmentDescription><SegmentDescription ElementName=\"B\" TagValue=\"BBB\">" + element("b1", 1, "X12-AN") +
    "<CompositeStructureDescription FieldNumber=\"3\" ElementName=\"b3\">" + component("c1", 3, 1) +
    component("c2", 3, 2) + component("c4", 3, 4) + "</CompositeStructureDescription>" +
    "</SegmentDescription></Grammar></X12FileDescription>";

// Matches the element name ("A"), not the tag written out ("AA"). Null for a name without a
// description, which the caller skips.
const DescriptionElement* segmentNamed(const fuzz::Description& description, std::string_view name) {
    for (const DescriptionElement* candidate : description.tree().elementsNamed("SegmentDescription"))
        if (candidate->text(Attribute::ElementName) == name) return candidate;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process and shared by all inputs, so the segment pointers taken from its tree
    // stay valid.
    static const fuzz::Description description(kDescription);
    XmlDocument input;
    input.setValidateOnParse(false);
    if (!input.loadMemory(std::string_view(reinterpret_cast<const char*>(data), size), "input.xml")) return 0;

    std::string output;
    ByteSink sink = ByteSink::toMemory(output);
    X12RecordWriter writer(description.tree(), sink);
    std::size_t written = 0;
    for (XmlNode record = input.documentElement().firstElementChild(); record; record = record.nextElementSibling()) {
        const DescriptionElement* segment = segmentNamed(description, record.name());
        if (segment == nullptr) continue;
        try {
            writer.loadRecord(record, *segment);
            fuzz::checkRecordCells(writer, false);
            writer.writeRecord(*segment);
            // Counted only once writeRecord has returned, so a record that fails must leave no
            // segment behind in the output.
            ++written;
        } catch (const Failure& failure) {
            FUZZ_CHECK(!failure.lines().empty());
            // A failure can leave cells loaded; without this they would still be there for the
            // next record. After a success the writer itself must have emptied them.
            writer.clearCells();
        }
        FUZZ_CHECK(writer.lastCell() == -1);
    }
    FUZZ_CHECK(sink.close());
    // The first half also guards back(), which is undefined on an empty string.
    FUZZ_CHECK(written == 0 || output.back() == '~');

    X12RecordReader reader;
    reader.setDelimiters('*', '>', '~');
    // Blocks of 13 bytes make longer segments cross block boundaries.
    reader.useInput(ByteSource::fromMemory(output, 13), "output.x12");
    std::size_t read = 0;
    while (reader.readRecord() >= 0) {
        ++read;
        const std::string_view segment = reader.segmentText();
        FUZZ_CHECK(segment.rfind("AA", 0) == 0 || segment.rfind("BBB", 0) == 0);
        // Empty trailing positions must be dropped: a record with only a1 ends after its value,
        // not in a run of separators.
        FUZZ_CHECK(segment.back() != '*' && segment.back() != '>');
        FUZZ_CHECK(segment.find('\0') == std::string_view::npos);
    }
    // A terminator let through inside a value would split its segment and make `read` larger; a
    // reader that stops early makes it smaller.
    FUZZ_CHECK(read == written);
    return 0;
}
