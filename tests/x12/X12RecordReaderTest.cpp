// SPDX-License-Identifier: Apache-2.0
// The segment reader: segments cut at the terminator with the line ends after it passed
// over, tags, the walk over elements and components against the descriptions, and the
// record elements with their composites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ByteSource.h"
#include "support/CompiledDescription.h"
#include "support/DescriptionXml.h"
#include "support/Outcome.h"
#include "x12/X12RecordReader.h"
#include "xml/OutputDocument.h"

namespace {

using testing_support::CompiledDescription;
using testing_support::outcomeOf;

// An element description of `segment` at position `number`.
std::string element(const std::string& segment, int number) {
    return description_xml::element(number, segment + (number < 10 ? "0" : "") + std::to_string(number),
                                    "DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"1024\"");
}

// A composite at `number` with components at `components`.
std::string composite(const std::string& segment, int number, const std::vector<int>& components) {
    const std::string name = segment + "0" + std::to_string(number);
    std::string text;
    for (const int c : components)
        text += description_xml::component(number, c, name + "-0" + std::to_string(c),
                                           "DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"80\"");
    return description_xml::composite(number, name, text);
}

std::string segmentDescription(const std::string& tag, const std::string& children) {
    return description_xml::document("X12FileDescription",
                                     description_xml::grammar("T", "", description_xml::segment(tag, tag, children)));
}

std::string elements(const std::string& tag, const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers) text += element(tag, n);
    return text;
}

// A reader with + between elements, : between components and ~ after segments.
class Reader {
public:
    explicit Reader(const std::string& input, std::size_t blockSize = 4) {
        reader_.setDelimiters('+', ':', '~');
        reader_.useInput(ByteSource::fromMemory(input, blockSize), "input.x12");
    }
    X12RecordReader& operator*() { return reader_; }
    X12RecordReader* operator->() { return &reader_; }
    std::vector<std::string> segments() {
        std::vector<std::string> all;
        while (reader_.readRecord() >= 0) all.emplace_back(reader_.segmentText());
        return all;
    }

private:
    X12RecordReader reader_;
};

// The record element of `segment` against `descriptionChildren` (tag `tag`), or the
// failure's lines.
std::string convert(const std::string& segment, const std::string& tag, const std::string& descriptionChildren) {
    CompiledDescription description(segmentDescription(tag, descriptionChildren));
    const DescriptionElement& segmentElement = description.first("SegmentDescription");
    Reader reader(segment + "~");
    EXPECT_GE(reader->readRecord(), 0);
    OutputDocument document;
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "T");
    const auto outcome = outcomeOf([&] {
        reader->parseRecord(segmentElement);
        reader->convertCellsToXML();
        reader->writeRecordToXML(document, root, segmentElement);
    });
    if (outcome.thrown) return outcome.errorText;
    std::string xml = document.serialize();
    const std::size_t start = xml.find("<T>");
    return start == std::string::npos ? xml : xml.substr(start + 3, xml.rfind("</T>") - start - 3);
}

TEST(X12RecordReader, LineEndsAfterATerminatorArePassedOver) {
    EXPECT_EQ(Reader("A+1~\r\nB+2~\n\n\nC+3~\rD+4").segments(), (std::vector<std::string>{"A+1", "B+2", "C+3", "D+4"}));
    // Inside a segment they stay data.
    EXPECT_EQ(Reader("A+1\n2~B").segments(), (std::vector<std::string>{"A+1\n2", "B"}));

    // A line end that is a delimiter is never passed over: with the line feed as
    // terminator an empty line is an empty segment.
    Reader lf("A+1\n\nB+2\n", 2);
    lf->setDelimiters('+', ':', '\n');
    EXPECT_EQ(lf.segments(), (std::vector<std::string>{"A+1", "", "B+2"}));
    // A carriage-return terminator is followed by its line feed.
    Reader cr("A+1\r\nB+2\r\n", 3);
    cr->setDelimiters('+', ':', '\r');
    EXPECT_EQ(cr.segments(), (std::vector<std::string>{"A+1", "B+2"}));
}

TEST(X12RecordReader, TagIsTheTextBeforeTheFirstElementSeparator) {
    struct Case {
        std::string segment;
        std::string tag;  // empty with `fails`
        bool fails;
    };
    for (const Case& c : std::vector<Case>{{"N1+ST+X", "N1", false},
                                           {"BEG+00", "BEG", false},
                                           {"+X", "", false},
                                           {"ABCD+1", "", true},
                                           {"NOSEP", "", true},
                                           {"", "", true}}) {
        SCOPED_TRACE(c.segment);
        Reader reader(c.segment + "~");
        static_cast<void>(reader->readRecord());
        std::string tag;
        const auto outcome = outcomeOf([&] { tag = std::string(reader->getRecordTag()); });
        EXPECT_EQ(outcome.thrown, c.fails);
        if (c.fails)
            EXPECT_EQ(outcome.errorText, "Error - no segment tag in input segment: \n" + c.segment + "\n");
        else
            EXPECT_EQ(tag, c.tag);
    }
}

TEST(X12RecordReader, ElementsAreMatchedToDescriptionsByPosition) {
    struct Case {
        std::string segment;
        std::string tag;
        std::string children;
        std::string result;
    };
    const auto report = [](int element, int component, int character, const std::string& segment) {
        return "Error parsing EDI segment: \nElement position in segment: " + std::to_string(element) +
               "\nComponent element position in composite: " + std::to_string(component) +
               "\nCharacter position in segment: " + std::to_string(character) + "\n" + segment + "\n";
    };
    const std::string sv1 = composite("SV1", 1, {1, 2}) + element("SV1", 2);
    const std::vector<Case> cases = {
        {"N1+ST++92", "N1", elements("N1", {1, 2, 3}), "<N1><N101>ST</N101><N103>92</N103></N1>"},
        {"N1+ST+ACME", "N1", elements("N1", {1, 2, 3, 4}), "<N1><N101>ST</N101><N102>ACME</N102></N1>"},
        {"N1+ST+ACME+", "N1", elements("N1", {1, 2, 3, 4}), report(3, 0, 11, "N1+ST+ACME+")},
        {"N1+ST+ACME+X", "N1", elements("N1", {1, 2}), "3  Field not in Record Grammar for N1\nN1+ST+ACME+X\n"},
        {"REF+ZZ++X", "REF", elements("REF", {1, 3}), "<REF><REF01>ZZ</REF01><REF03>X</REF03></REF>"},
        {"REF+ZZ+Y+X", "REF", elements("REF", {1, 3}), "2 0  Field not in Record Grammar for REF\nREF+ZZ+Y+X\n"},
        {"SV1+HC:X1+40", "SV1", sv1,
         "<SV1><SV101><SV101-01>HC</SV101-01><SV101-02>X1</SV101-02></SV101><SV102>40</SV102></SV1>"},
        {"SV1+HC:+40", "SV1", sv1, report(1, 2, 8, "SV1+HC:+40")},
        {"SV1+HC::X", "SV1", composite("SV1", 1, {1, 2, 3}),
         "<SV1><SV101><SV101-01>HC</SV101-01><SV101-03>X</SV101-03></SV101></SV1>"},
        {"SV1+HC:X:Y", "SV1", sv1, "1 3  Field not in Record Grammar for SV1\nSV1+HC:X:Y\n"},
        {"SV1+X:Y", "SV1", composite("SV1", 1, {2}), "1 1  Field not in Record Grammar for SV1\nSV1+X:Y\n"},
        {"SV1+:Y", "SV1", composite("SV1", 1, {2}), "<SV1><SV101><SV101-02>Y</SV101-02></SV101></SV1>"},
        // A composite whose components are all empty makes no element.
        {"SV1++40", "SV1", sv1, "<SV1><SV102>40</SV102></SV1>"},
        {"XX+", "XX", elements("XX", {1}), report(1, 0, 3, "XX+")},
        {"XX", "XX", elements("XX", {1}), report(0, 0, 2, "XX")},
        {"N1+A:B", "N1", elements("N1", {1}),
         "Error - Element 1 of segment N1 holds a component separator but is not described as a composite\n"
         "N1+A:B\n"},
        {"N1+A+:B", "N1", elements("N1", {1, 3}),
         "Error - Element 2 of segment N1 holds a component separator but is not described as a composite\n"
         "N1+A+:B\n"},
        {"N1+" + std::string(1025, 'x'), "N1", elements("N1", {1}), "Error - Buffer overflow in DataCell::putByte\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment.substr(0, 40));
        EXPECT_EQ(convert(c.segment, c.tag, c.children), c.result);
    }
    // A value fills its cell exactly.
    EXPECT_EQ(convert("N1+" + std::string(1024, 'x'), "N1", elements("N1", {1})),
              "<N1><N101>" + std::string(1024, 'x') + "</N101></N1>");
}

TEST(X12RecordReader, ComponentsOfOneCompositeShareItsElement) {
    // Composite 1 and 3 around a simple element; each composite element holds its own
    // components only.
    const std::string children = composite("CC", 1, {1, 2}) + element("CC", 2) + composite("CC", 3, {1, 2});
    EXPECT_EQ(convert("CC+a:b+c+:d", "CC", children),
              "<CC><CC01><CC01-01>a</CC01-01><CC01-02>b</CC01-02></CC01><CC02>c</CC02><CC03><CC03-02>d</CC03-02></"
              "CC03></CC>");
    // Positions before the first description may stay empty; a record element is
    // written even when no value is left of it (blanks are trimmed).
    EXPECT_EQ(convert("CC++x", "CC", elements("CC", {2})), "<CC><CC02>x</CC02></CC>");
    EXPECT_EQ(convert("CC+   ", "CC", elements("CC", {1})), "<CC/>");
}

}  // namespace
