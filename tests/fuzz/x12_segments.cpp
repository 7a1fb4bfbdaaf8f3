// SPDX-License-Identifier: Apache-2.0
// The X12 segment reader on arbitrary input: every segment read (line ends after the
// terminators passed over), its tag taken, the segment description of that tag walked
// element by element and component by component into cells, converted and appended to
// a document. The first input byte picks the delimiters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDescriptions.h"
#include "failure/Failure.h"
#include "io/ByteSource.h"
#include "x12/X12RecordReader.h"
#include "xml/OutputDocument.h"

namespace {

constexpr int kMaxSegments = 64;

std::string element(const char* segment, int number, const char* type, int maximum) {
    return description_xml::element(
        number, segment + std::to_string(number),
        std::string("DataType=\"") + type + "\" MinLength=\"1\" MaxLength=\"" + std::to_string(maximum) + "\"");
}

std::string component(const char* composite, int field, int number, const char* type) {
    return description_xml::component(field, number, composite + ("-" + std::to_string(number)),
                                      std::string("DataType=\"") + type + "\" MinLength=\"1\" MaxLength=\"30\"");
}

std::string segment(const char* tag, const std::string& children) {
    return description_xml::segment(tag, tag, children);
}

// Segments with gaps in their positions, composites with gaps in their components, and
// every kind of cell.
const std::string kDescription =
    "<X12FileDescription><Grammar ElementName=\"T\">" +
    segment("BEG", element("BEG", 1, "X12-ID", 2) + element("BEG", 3, "X12-AN", 22) + element("BEG", 5, "X12-DT", 8)) +
    segment("REF", element("REF", 1, "X12-ID", 3) + element("REF", 2, "X12-AN", 30) +
                       "<CompositeStructureDescription FieldNumber=\"4\" ElementName=\"REF4\">" +
                       component("REF4", 4, 1, "X12-ID") + component("REF4", 4, 3, "X12-AN") +
                       "</CompositeStructureDescription>") +
    segment("PO1", element("PO1", 1, "X12-AN", 20) + element("PO1", 2, "X12-R", 15) + element("PO1", 4, "X12-N2", 17) +
                       element("PO1", 5, "X12-N0", 9) + element("PO1", 6, "X12-TM", 8)) +
    segment("SV", "<CompositeStructureDescription FieldNumber=\"1\" ElementName=\"SV1\">" +
                      component("SV1", 1, 2, "X12-AN") + component("SV1", 1, 3, "X12-R") +
                      "</CompositeStructureDescription>" + element("SV", 2, "X12-R", 18) +
                      "<CompositeStructureDescription FieldNumber=\"3\" ElementName=\"SV3\">" +
                      component("SV3", 3, 1, "X12-ID") + "</CompositeStructureDescription>") +
    "</Grammar></X12FileDescription>";

// The delimiters a run uses: the usual ones, or line ends and other odd choices.
struct Delimiters {
    char element;
    char component;
    char terminator;
};
constexpr Delimiters kDelimiters[] = {
    {'*', '>', '~'}, {'*', ':', '\n'}, {'|', '^', '\r'}, {'~', '^', '_'}, {'\n', '\r', '~'}, {0, 1, 2},
};

const DescriptionElement* segmentFor(const fuzz::Description& description, std::string_view tag) {
    for (const DescriptionElement* candidate : description.tree().elementsNamed("SegmentDescription"))
        if (candidate->tag() == tag) return candidate;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Description description(kDescription);
    if (size == 0) return 0;
    const Delimiters& delimiters = kDelimiters[data[0] % std::size(kDelimiters)];
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    X12RecordReader reader;
    reader.setDelimiters(delimiters.element, delimiters.component, delimiters.terminator);
    reader.useInput(ByteSource::fromMemory(input, 7), "input.x12");
    OutputDocument document;
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "T");
    std::uint64_t segments = 0;
    for (int count = 0; count < kMaxSegments; ++count) {
        const std::int32_t status = reader.readRecord();
        if (status == RecordReader::kEndOfInput) break;
        if (status < 0) {
            FUZZ_CHECK(status == RecordReader::kRecordTooLong);
            FUZZ_CHECK(!reader.readFailure(status).lines().empty());
            break;
        }
        ++segments;
        FUZZ_CHECK(reader.recordNumber() == segments);
        FUZZ_CHECK(reader.segmentText().size() == static_cast<std::size_t>(status));
        // A segment never holds its terminator; it begins with a line end only when that
        // is a delimiter.
        FUZZ_CHECK(reader.segmentText().find(delimiters.terminator) == std::string_view::npos);
        try {
            const std::string_view tag = reader.getRecordTag();
            FUZZ_CHECK(tag.size() <= 3);
            FUZZ_CHECK(tag.find(delimiters.element) == std::string_view::npos);
            const DescriptionElement* segmentDescription = segmentFor(description, tag);
            if (segmentDescription == nullptr) continue;
            reader.parseRecord(*segmentDescription);
            fuzz::checkRecordCells(reader, false);
            // Components belong to composites: a cell with a component position is one.
            for (std::int32_t i = 0; i <= reader.lastCell(); ++i) {
                const DataCell& cell = *reader.cell(i);
                FUZZ_CHECK(cell.length() >= 1);
                FUZZ_CHECK(cell.getSubFieldNumber() == 0 ||
                           cell.fieldDescription().name() == std::string_view("ComponentDescription"));
            }
            reader.convertCellsToXML();
            reader.writeRecordToXML(document, root, *segmentDescription);
            FUZZ_CHECK(reader.lastCell() == -1);
        } catch (const Failure& failure) {
            FUZZ_CHECK(!failure.lines().empty());
            reader.clearCells();
        }
    }
    fuzz::checkWellFormed(document.serialize());
    return 0;
}
