// SPDX-License-Identifier: Apache-2.0
// The segment writer: delimiters from the description, elements and components at their
// positions (gaps kept, trailing ones left out), composites, repeated elements, and
// values that would break a segment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ByteSink.h"
#include "support/CompiledDescription.h"
#include "support/DescriptionXml.h"
#include "support/Outcome.h"
#include "x12/X12RecordWriter.h"
#include "xml/XmlNode.h"

namespace {

using testing_support::CompiledDescription;
using testing_support::outcomeOf;

// Builds the Delimiters part of a description. The values are pasted into the attributes
// unescaped, so they must already be valid attribute text. The extra markup goes in after the
// three separators; the tests use it to add a RepetitionSeparator, and without it the description
// has none.
std::string delimiters(const std::string& terminator = "~", const std::string& element = "*",
                       const std::string& component = ":", const std::string& extra = "") {
    return "<Delimiters><SegmentTerminator value=\"" + terminator + "\"/><ElementSeparator value=\"" + element +
           "\"/><ComponentSeparator value=\"" + component + "\"/>" + extra + "</Delimiters>";
}

// Must stay defined above kGrammar: that string is built during static initialization by calls to
// field and component, which read this one, and initialization within a file runs in order of
// definition.
const std::string kText = "DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"30\"";

std::string field(const std::string& name, int number) { return description_xml::element(number, name, kText); }

// Takes the name first, while the description_xml helper takes the field and component numbers
// first. The parameter named field hides the function of that name in here.
std::string component(const std::string& name, int field, int number) {
    return description_xml::component(field, number, name, kText);
}

// Segment descriptions N1 (N101..N104), REF (REF01, REF02, composite REF04 of C1..C3),
// and their record elements to write in <Data>.
const std::string kGrammar = "<Grammar ElementName=\"T\"><SegmentDescription ElementName=\"N1\" TagValue=\"N1\">" +
                             field("N101", 1) + field("N102", 2) + field("N103", 3) + field("N104", 4) +
                             "</SegmentDescription><SegmentDescription ElementName=\"REF\" TagValue=\"REF\">" +
                             field("REF01", 1) + field("REF02", 2) +
                             "<CompositeStructureDescription FieldNumber=\"4\" ElementName=\"REF04\">" +
                             component("C1", 4, 1) + component("C2", 4, 2) + component("C3", 4, 3) +
                             "</CompositeStructureDescription></SegmentDescription></Grammar>";

// Writes every element of <Data> against the segment description of its name; the
// segments, or the failure's lines.
std::string write(const std::string& data, const std::string& settings = delimiters(),
                  const std::string& grammar = kGrammar) {
    // Delimiters, grammar and data go into one description, so the writer's settings and the
    // elements it writes come from the same parsed document.
    CompiledDescription description("<X12FileDescription>" + settings + grammar + "<Data>" + data +
                                    "</Data></X12FileDescription>");
    std::string output;
    ByteSink sink = ByteSink::toMemory(output);
    // Building the writer sits inside the lambda as well, so an error raised there is returned as
    // text just like one raised while writing.
    const auto outcome = outcomeOf([&] {
        X12RecordWriter writer(description.tree(), sink);
        for (XmlNode element = description.document().firstElementByTagName("Data").firstElementChild(); element;
             element = element.nextElementSibling()) {
            // Stays null when no description has the element's name. The loop below does not stop
            // at a match, so with duplicate names the last one would win.
            const DescriptionElement* segment = nullptr;
            for (const DescriptionElement* d : description.tree().elementsNamed("SegmentDescription"))
                if (d->text(Attribute::ElementName) == element.name()) segment = d;
            // The pointer goes through required before the next line dereferences it. Each element
            // is loaded and then written before the next one, so the segments gather in output in
            // document order.
            writer.loadRecord(element, required(segment, "segment description"));
            writer.writeRecord(*segment);
        }
    });
    // The sink is closed before output is read, and closing has to succeed after a failed write
    // too.
    EXPECT_TRUE(sink.close());
    // On failure only the error text is returned; segments already written to output are dropped.
    return outcome.thrown ? outcome.errorText : output;
}

TEST(X12RecordWriter, ElementsAndComponentsKeepTheirPositions) {
    struct Case {
        std::string data;
        std::string segments;
    };
    // REF04 has field number 4, so three separators follow ZZ although the grammar describes no
    // position 3. Inside it, C1 and C3 without C2 give A::C, and C2 alone gives :B. In the second
    // case the empty N103 is last, so its separator is left out as well.
    const std::vector<Case> cases = {
        {"<N1><N101>ST</N101><N103>92</N103></N1>", "N1*ST**92~"},
        {"<N1><N101>ST</N101><N102>ACME</N102><N103></N103></N1>", "N1*ST*ACME~"},
        {"<N1><N104>X</N104></N1>", "N1****X~"},
        {"<N1/>", "N1~"},
        {"<REF><REF01>ZZ</REF01><REF04><C1>A</C1><C3>C</C3></REF04></REF>", "REF*ZZ***A::C~"},
        {"<REF><REF01>ZZ</REF01><REF04><C2>B</C2></REF04></REF>", "REF*ZZ***:B~"},
        // A composite without text in any component leaves its position empty.
        {"<REF><REF01>ZZ</REF01><REF04><C1></C1></REF04></REF>", "REF*ZZ~"},
        {"<N1><N101>ST</N101></N1><REF><REF02>Y</REF02></REF>", "N1*ST~REF**Y~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(write(c.data), c.segments);
    }
}

TEST(X12RecordWriter, DelimitersAreCharactersOrHexadecimalCodes) {
    EXPECT_EQ(write("<N1><N101>A</N101><N103>B</N103></N1>", delimiters("7E", "*", ":")), "N1*A**B~");
    // The code 0x0A ends the segment with a line feed and 5E is the caret, so codes work with or
    // without the 0x prefix, while a single character such as | stands for itself.
    EXPECT_EQ(write("<REF><REF01>A</REF01><REF04><C1>B</C1><C2>C</C2></REF04></REF>", delimiters("0x0A", "|", "5E")),
              "REF|A|||B^C\n");
    // A bad component separator fails even for an empty N1, which has no components to separate.
    EXPECT_EQ(write("<N1/>", delimiters("~", "*", "zz")),
              "Error - ComponentSeparator value zz is neither one character nor a hexadecimal character code\n");
    EXPECT_EQ(write("<N1/>", delimiters("~", "*", "*")),
              "Error - The delimiters of the interchange are not all different: segment terminator ~, element "
              "separator *, component separator *\n");
    // A repetition separator takes part in the comparison once it is set, and only then appears in
    // the message.
    EXPECT_EQ(write("<N1/>", delimiters("~", "*", ":", "<RepetitionSeparator value=\"~\"/>")),
              "Error - The delimiters of the interchange are not all different: segment terminator ~, element "
              "separator *, component separator :, repetition separator ~\n");
}

TEST(X12RecordWriter, ValuesThatWouldBreakTheSegmentFail) {
    EXPECT_EQ(write("<N1><N102>A*B</N102></N1>"),
              "Error - Value of N102 holds the element separator *, which would break the segment: A*B\n");
    EXPECT_EQ(write("<REF><REF04><C1>A:B</C1></REF04></REF>"),
              "Error - Value of C1 holds the component separator :, which would break the segment: A:B\n");
    EXPECT_EQ(write("<N1><N102>A~B</N102></N1>"),
              "Error - Value of N102 holds the segment terminator ~, which would break the segment: A~B\n");
    // A repetition separator inside a value is kept: it is how repetitions arrive.
    EXPECT_EQ(write("<N1><N102>30^42</N102></N1>", delimiters("~", "*", ":", "<RepetitionSeparator value=\"^\"/>")),
              "N1**30^42~");
    // A position far beyond any segment is refused before its separators are written.
    const std::string far = "<Grammar ElementName=\"T\"><SegmentDescription ElementName=\"N1\" TagValue=\"N1\">" +
                            field("N101", 20000) + "</SegmentDescription></Grammar>";
    // Reaching position 20000 would take 20000 separators, more than the limit of 16584 bytes.
    // Only the first 39 characters, the length of the expected text, are compared.
    EXPECT_EQ(write("<N1><N101>A</N101></N1>", delimiters(), far).substr(0, 39),
              "Error - Segment longer than 16584 bytes");
}

TEST(X12RecordWriter, RepeatedElementsAreJoinedByTheRepetitionSeparator) {
    const std::string repetition = delimiters("~", "*", ":", "<RepetitionSeparator value=\"^\"/>");
    EXPECT_EQ(write("<N1><N101>A</N101><N102>B</N102><N102>C</N102><N103>D</N103></N1>", repetition), "N1*A*B^C*D~");
    // Each repetition of a composite counts its components from the start again: the second holds
    // only C2, so it is written as :C after the caret.
    EXPECT_EQ(write("<REF><REF04><C1>A</C1><C2>B</C2></REF04><REF04><C2>C</C2></REF04></REF>", repetition),
              "REF****A:B^:C~");
    // The default delimiters set no repetition separator, so the second N102 is an error and not a
    // further position.
    EXPECT_EQ(write("<N1><N102>B</N102><N102>C</N102></N1>"),
              "Error - Element N102 is repeated in segment N1, and the description sets no repetition separator\n");
}

TEST(X12RecordWriter, ElementsOutsideTheGrammarFail) {
    // N101 is described for N1, but it comes after N103: elements have to follow the order of the
    // grammar. The next check shows the same for components, where the message names the composite
    // instead of the segment.
    EXPECT_EQ(write("<N1><N103>A</N103><N101>B</N101></N1>"), "N101 Field Element not in Record Grammar for N1\n");
    EXPECT_EQ(write("<REF><REF04><C3>A</C3><C1>B</C1></REF04></REF>"),
              "C1 Field Element not in Record Grammar for REF04\n");
    // The shape of the data must match the description both ways: no child elements in a simple
    // element, and no direct text in a composite.
    EXPECT_EQ(write("<REF><REF01><C1>A</C1></REF01></REF>"),
              "Error - Element REF01 holds elements but is not described as a composite\n");
    EXPECT_EQ(write("<REF><REF04>A</REF04></REF>"),
              "Error - Element REF04 holds a value but is described as a composite\n");
}

}  // namespace
