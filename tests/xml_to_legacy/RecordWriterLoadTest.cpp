// SPDX-License-Identifier: Apache-2.0
// Loading one input record element into cells: field elements matched to the field
// descriptions by name, forward only, and the text of an element in the code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "descriptions/DataCell.h"
#include "descriptions/DescriptionTestSupport.h"
#include "failure/ComError.h"
#include "io/ByteSink.h"
#include "support/CompiledDescription.h"
#include "xml/XmlStreamReader.h"
#include "xml_to_legacy/RecordWriter.h"

namespace {

using description_test::attempt;
using description_test::Outcome;
using testing_support::CompiledDescription;

// A writer that only loads: writing a record is not what these tests are about.
class LoadingWriter : public RecordWriter {
public:
    // The base class is initialised before sink_, so its constructor may do no more than keep the
    // reference.
    LoadingWriter() : RecordWriter(sink_) {}
    // Fails the test without stopping it, should loading ever start to write records.
    void writeRecord(const DescriptionElement&) override { ADD_FAILURE() << "writeRecord is not under test"; }

private:
    // Declared before sink_, which is built over it and is therefore destroyed first.
    std::string written_;
    ByteSink sink_ = ByteSink::toMemory(written_);
};

// Takes the cell's own length instead of looking for a terminating zero, so a wrong length shows
// up as wrong content.
std::string contentOf(const DataCell& cell) {
    return std::string(cell.content(), static_cast<std::size_t>(cell.length()));
}

// Record description A, B, C (field numbers 1, 2, 3; B is a component) and the input
// record element `fields`.
std::string recordDocument(const std::string& fields) {
    // Grammar and Rec are neighbours under Doc, an order the stream test below steps through. The
    // odd FieldNumber " 2x" is deliberate input: the expected cells for B carry 2, so the leading
    // blank and the trailing letter are ignored. A and C have no SubFieldNumber and are expected
    // with 0, B with 4. The comment between the descriptions has to be passed over in the search.
    return "<?xml version=\"1.0\"?>\n<Doc><Grammar ElementName=\"Root\">"
           "<RecordDescription ElementName=\"Rec\">\n"
           "  <FieldDescription FieldNumber=\"1\" ElementName=\"A\" DataType=\"AN\"/>\n"
           "  <!-- B is a component -->\n"
           "  <FieldDescription FieldNumber=\" 2x\" SubFieldNumber=\"4\" ElementName=\"B\" DataType=\"N2\"/>\n"
           "  <FieldDescription FieldNumber=\"3\" ElementName=\"C\" DataType=\"R\"/>\n"
           "</RecordDescription></Grammar>"
           "<Rec>" +
           fields + "</Rec></Doc>\n";
}

// What a test compares of a cell, copied out into plain values so that whole lists can be compared
// and printed.
struct CellSeen {
    std::string name;
    std::int32_t fieldNumber;
    std::int32_t subFieldNumber;
    std::string content;
};

std::vector<CellSeen> cellsOf(const RecordHandler& handler) {
    std::vector<CellSeen> seen;
    // lastCell() is an index and not a count: it is -1 when nothing was loaded, so the loop then
    // does not run, and 0 when there is one cell.
    for (std::int32_t i = 0; i <= handler.lastCell(); ++i) {
        const DataCell* cell = handler.cell(i);
        // The name is read from the description the cell was matched to, so a field matched to the
        // wrong description is noticed even if its text is right.
        seen.push_back({std::string(cell->fieldDescription().text(Attribute::ElementName)), cell->getFieldNumber(),
                        cell->getSubFieldNumber(), contentOf(*cell)});
    }
    return seen;
}

// Lets EXPECT_EQ compare vectors of cells; a member added to CellSeen must be added here too, or
// differences in it go unnoticed.
bool operator==(const CellSeen& a, const CellSeen& b) {
    return a.name == b.name && a.fieldNumber == b.fieldNumber && a.subFieldNumber == b.subFieldNumber &&
           a.content == b.content;
}
// GoogleTest finds this by its name and argument type when a comparison fails. A cell prints as
// "B(2.4)=[12]", the brackets making blanks at either end visible.
void PrintTo(const CellSeen& c, std::ostream* os) {
    *os << c.name << "(" << c.fieldNumber << "." << c.subFieldNumber << ")=[" << c.content << "]";
}

// One record element's field elements against descriptions A, B, C, and what loading it
// comes to.
struct LoadCase {
    const char* what;
    std::string fields;
    // 0 when the record loads, 1 when it fails with the message in err.
    std::int32_t status;
    // Expected for failing cases too: the cells made before the field that failed remain.
    std::vector<CellSeen> cells;
    std::string err;
};

// The message is compared first, as it tells most about a failure. None of the checks stops the
// test, so one run shows all that differs.
void expectLoaded(const Outcome& outcome, const RecordHandler& writer, const LoadCase& c) {
    EXPECT_EQ(outcome.errorText, c.err);
    EXPECT_EQ(outcome.status(), c.status);
    EXPECT_EQ(cellsOf(writer), c.cells);
}

// The search for a field starts at the description matched last, so B may repeat and A may be left
// out, but A after C fails. Only a field with content moves that position: "<C/><A>a</A>" loads A,
// whereas "<C>c</C><A>a</A>" reports it as not in the grammar.
TEST(RecordWriterLoadRecord, MatchesFieldElementsForwardOnly) {
    const std::vector<LoadCase> cases = {
        {"no field elements", "", 0, {}, ""},
        {"all fields", "<A>a</A><B>12</B><C>3.5</C>", 0, {{"A", 1, 0, "a"}, {"B", 2, 4, "12"}, {"C", 3, 0, "3.5"}}, ""},
        {"optional fields skipped", "<C>c</C>", 0, {{"C", 3, 0, "c"}}, ""},
        {"repeated field", "<B>1</B><B>2</B>", 0, {{"B", 2, 4, "1"}, {"B", 2, 4, "2"}}, ""},
        {"empty elements are absent fields, a CDATA section is text",
         "<A/><A></A><A><!-- only a comment --></A><A><![CDATA[cdata only]]></A><B>5</B>",
         0,
         {{"A", 1, 0, "cdata only"}, {"B", 2, 4, "5"}},
         ""},
        {"an empty element does not move the cursor", "<C/><A>a</A>", 0, {{"A", 1, 0, "a"}}, ""},
        {"text, comments and whitespace between fields",
         "\n  <A>a</A> <!-- c --> text\n  <C>c</C>\n",
         0,
         {{"A", 1, 0, "a"}, {"C", 3, 0, "c"}},
         ""},
        {"blanks are kept", "<A>  a b </A>", 0, {{"A", 1, 0, "  a b "}}, ""},
        {"out of order", "<C>c</C><A>a</A>", 1, {{"C", 3, 0, "c"}}, "A Field Element not in Record Grammar for Rec\n"},
        {"unknown field", "<A>a</A><D>d</D>", 1, {{"A", 1, 0, "a"}}, "D Field Element not in Record Grammar for Rec\n"},
        {"names are case-sensitive", "<a>x</a>", 1, {}, "a Field Element not in Record Grammar for Rec\n"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        CompiledDescription xml(recordDocument(c.fields));
        // A new writer for each case, so that no cells or search position carry over from the one
        // before.
        LoadingWriter writer;
        expectLoaded(attempt([&] { writer.loadRecord(xml.node("Rec"), xml.first("RecordDescription")); }), writer, c);
    }
}

// A field's value is all its text and CDATA, and a field holding elements fails, whether
// the record comes from a loaded tree or from a document read as a stream.
TEST(RecordWriterLoadRecord, AFieldIsAllItsTextOnBothPaths) {
    // The common end of the message; each case puts the field and record names in front of it.
    const std::string holdsElements = " holds elements; a field holds only text\n";
    // Two cases fix the order of the checks: an A behind C and an unknown D both hold elements,
    // yet are reported as not in the grammar, so the name is looked up before the content is
    // judged. The last two fix that the limit applies to the joined text: 600 + 423 = 1023
    // characters load, 600 + 424 = 1024 overflow, though neither piece is too long alone.
    const std::vector<LoadCase> cases = {
        {"a CDATA section", "<A><![CDATA[Widget, <blue>]]></A>", 0, {{"A", 1, 0, "Widget, <blue>"}}, ""},
        {"text split by a comment", "<A>Wid<!--x-->get</A>", 0, {{"A", 1, 0, "Widget"}}, ""},
        {"text split by a processing instruction", "<A>Wid<?x y?>get</A>", 0, {{"A", 1, 0, "Widget"}}, ""},
        {"text and CDATA sections", "<A><![CDATA[Wi]]>dg<![CDATA[et]]></A>", 0, {{"A", 1, 0, "Widget"}}, ""},
        {"blanks around a comment", "<A> <!--x--> </A>", 0, {{"A", 1, 0, "  "}}, ""},
        {"an empty CDATA section is an absent field", "<A><![CDATA[]]></A><C>1</C>", 0, {{"C", 3, 0, "1"}}, ""},
        {"only a processing instruction is an absent field", "<A><?x y?></A>", 0, {}, ""},
        {"an element in a field",
         "<A>a</A><B><b>12</b></B>",
         1,
         {{"A", 1, 0, "a"}},
         "Error - Field element B of record Rec" + holdsElements},
        {"text beside an element", "<B>1<b>2</b></B>", 1, {}, "Error - Field element B of record Rec" + holdsElements},
        {"an element in a field whose description lies behind",
         "<C>c</C><A><b>a</b></A>",
         1,
         {{"C", 3, 0, "c"}},
         "A Field Element not in Record Grammar for Rec\n"},
        {"an unknown element holding only elements",
         "<A>a</A><D><b>d</b></D>",
         1,
         {{"A", 1, 0, "a"}},
         "D Field Element not in Record Grammar for Rec\n"},
        {"joined text of 1023 characters",
         "<A>" + std::string(600, 'x') + "<!--c-->" + std::string(423, 'x') + "</A>",
         0,
         {{"A", 1, 0, std::string(1023, 'x')}},
         ""},
        {"joined text of 1024 characters",
         "<A>" + std::string(600, 'x') + "<!--c-->" + std::string(424, 'x') + "</A>",
         1,
         {},
         "Error - Buffer overflow in RecordHandler::getElementText\n"},
    };
    testing_support::TempDir dir;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = recordDocument(c.fields);
        CompiledDescription xml(text);
        LoadingWriter loaded;
        // First the loaded tree; the stream below is held to the same LoadCase, so both ways must
        // agree in cells, status and message.
        expectLoaded(attempt([&] { loaded.loadRecord(xml.node("Rec"), xml.first("RecordDescription")); }), loaded, c);

        testing_support::writeFile(dir / "d.xml", text);
        XmlStreamReader stream;
        ASSERT_TRUE(stream.open(dir / "d.xml")) << stream.failure().reason;
        // Steps to Grammar, then to its neighbour Rec. The name is asserted afterwards, so a
        // change to recordDocument's layout fails here and not as a puzzling mismatch in the load.
        ASSERT_TRUE(stream.toFirstChild());
        ASSERT_TRUE(stream.toNextSibling());
        ASSERT_TRUE(stream.element().nameIs("Rec"));
        LoadingWriter streamed;
        // Only the record comes from the stream; its descriptions are still taken from the tree in
        // xml.
        expectLoaded(attempt([&] { streamed.loadRecord(stream.record(), xml.first("RecordDescription")); }), streamed,
                     c);
    }
}

// The limit for text in a single piece, tried on both sides: 1023 characters make one cell of that
// length, one more fails.
TEST(RecordWriterLoadRecord, FieldTextLimitIs1023Characters) {
    for (std::size_t size : {std::size_t{1023}, std::size_t{1024}}) {
        SCOPED_TRACE(size);
        CompiledDescription xml(recordDocument("<A>" + std::string(size, 'x') + "</A>"));
        LoadingWriter writer;
        const Outcome outcome = attempt([&] { writer.loadRecord(xml.node("Rec"), xml.first("RecordDescription")); });
        if (size == 1023) {
            EXPECT_EQ(outcome.status(), 0);
            EXPECT_EQ(outcome.errorText, "");
            // Asserted and not merely expected, because the next line reads cell 0.
            ASSERT_EQ(writer.lastCell(), 0);
            EXPECT_EQ(writer.cell(0)->length(), 1023);
        } else {
            EXPECT_EQ(outcome.status(), 1);
            EXPECT_EQ(outcome.errorText, "Error - Buffer overflow in RecordHandler::getElementText\n");
            // The field that is too long leaves no cell at all, not a shortened one.
            EXPECT_EQ(writer.lastCell(), -1);
        }
    }
}

// Faults of the description, unlike those of the input record, are told apart by the code of a
// ComError. The descriptions here are elements named F, and a missing attribute on one is still
// reported, so they are not picked by element name. In the last case the record holds B so that
// the search goes past A and reaches the description without an ElementName.
TEST(RecordWriterLoadRecord, DescriptionFaultsRaiseComErrors) {
    struct Case {
        const char* what;
        std::string document;
        HRESULT code;
    };
    const std::vector<Case> cases = {
        {"no field descriptions",
         "<Doc><RecordDescription ElementName=\"Rec\"> <!-- none --> </RecordDescription>"
         "<Rec><A>a</A></Rec></Doc>",
         status::kInvalidPointer},
        {"no FieldNumber",
         "<Doc><RecordDescription ElementName=\"Rec\"><F ElementName=\"A\" DataType=\"AN\"/>"
         "</RecordDescription><Rec><A>a</A></Rec></Doc>",
         status::kTypeMismatch},
        {"no DataType",
         "<Doc><RecordDescription ElementName=\"Rec\"><F ElementName=\"A\" FieldNumber=\"1\"/>"
         "</RecordDescription><Rec><A>a</A></Rec></Doc>",
         status::kTypeMismatch},
        {"no ElementName on a later description",
         "<Doc><RecordDescription ElementName=\"Rec\">"
         "<F ElementName=\"A\" FieldNumber=\"1\" DataType=\"AN\"/><F/>"
         "</RecordDescription><Rec><B>b</B></Rec></Doc>",
         status::kTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompiledDescription xml(c.document);
        LoadingWriter writer;
        // Caught by hand to compare the code. A missing exception is noted with ADD_FAILURE, so
        // the remaining cases still run.
        try {
            writer.loadRecord(xml.node("Rec"), xml.first("RecordDescription"));
            ADD_FAILURE() << "no ComError";
        } catch (const ComError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
}

// Calls getElementText directly with an 8-byte buffer, which makes the limits easy to reach:
// "1234567" fits with its terminating zero, "12345678" does not, and neither does "1234" joined to
// "5678" across a comment. The messages name Doc as the record because it is the parent of E.
TEST(RecordWriterGetElementText, JoinsTheTextOfTheElementInTheCodePage) {
    struct Case {
        const char* what;
        std::string element;
        std::int32_t status;
        std::string text;
        std::string err;
    };
    // The tests run in the C locale: the code page is ISO-8859-1.
    const std::vector<Case> cases = {
        {"plain", "<E>abc</E>", 0, "abc", ""},
        {"no child", "<E/>", 0, "", ""},
        {"element child only", "<E><X>inner</X></E>", 1, "",
         "Error - Field element E of record Doc holds elements; a field holds only text\n"},
        {"text around a comment joined", "<E>one<!-- c -->two</E>", 0, "onetwo", ""},
        {"text after a child element", "<E><X>inner</X>after</E>", 1, "",
         "Error - Field element E of record Doc holds elements; a field holds only text\n"},
        {"CDATA and text joined", "<E>a<![CDATA[<&>]]>b</E>", 0, "a<&>b", ""},
        {"only a comment and a processing instruction", "<E><!-- c --><?pi x?></E>", 0, "", ""},
        {"joined text one character too many", "<E>1234<!-- c -->5678</E>", 1, "",
         "Error - Buffer overflow in RecordHandler::getElementText\n"},
        {"a later piece outside the code page", "<E>ab<![CDATA[\xE2\x82\xAC]]></E>", 1, "",
         "Error - Text of element E cannot be converted to the code page ISO-8859-1\n"},
        {"entity references resolved", "<E>a&amp;b&lt;c</E>", 0, "a&b<c", ""},
        {"latin-1 character", "<E>caf\xC3\xA9</E>", 0, "caf\xE9", ""},
        {"character outside the code page", "<E>5 \xE2\x82\xAC</E>", 1, "",
         "Error - Text of element E cannot be converted to the code page ISO-8859-1\n"},
        {"fits with its terminating zero", "<E>1234567</E>", 0, "1234567", ""},
        {"one character too many", "<E>12345678</E>", 1, "",
         "Error - Buffer overflow in RecordHandler::getElementText\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The declared encoding makes the bytes C3 A9 one character, which the code page then
        // holds as the single byte E9.
        CompiledDescription xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doc>" + c.element + "</Doc>");
        LoadingWriter writer;
        // Eight bytes are offered to the function; the four after them are a guard that it must
        // leave alone.
        char buffer[8 + 4];
        // A fill that is not zero, so that bytes the function never wrote can be told from those
        // it cleared.
        std::memset(buffer, 'z', sizeof buffer);
        const Outcome outcome = attempt([&] { writer.getElementText(xml.node("E"), buffer, 8); });
        EXPECT_EQ(outcome.errorText, c.err);
        EXPECT_EQ(outcome.status(), c.status);
        // Reads up to the first zero. For a failing case the expected text is empty, so nothing
        // may remain even of a piece that was good, such as the "ab" before the euro sign.
        EXPECT_EQ(std::string(buffer), c.text);
        // The rest of the buffer must be cleared, not just ended: after "abc" bytes 3 to 7 are
        // zero, and after a failure all eight are.
        for (int i = static_cast<int>(c.text.size()); i < 8; ++i) EXPECT_EQ(buffer[i], 0) << i;
        for (int i = 8; i < 12; ++i) EXPECT_EQ(buffer[i], 'z') << "written past the buffer at " << i;
    }
}

}  // namespace
