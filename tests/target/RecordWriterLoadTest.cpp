// SPDX-License-Identifier: Apache-2.0
// Loading one input record element into cells: field elements matched to the field
// descriptions by name, forward only, and the text of an element in the code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/ByteSink.h"
#include "common/ComError.h"
#include "description/DataCell.h"
#include "description/DescriptionTestSupport.h"
#include "target/RecordWriter.h"

namespace {

using description_test::attempt;
using description_test::LoadedXml;
using description_test::Outcome;

// A writer that only loads: writing a record is not what these tests are about.
class LoadingWriter : public RecordWriter {
public:
    LoadingWriter() : RecordWriter(sink_) {}
    void writeRecord(const DescriptionElement&) override { ADD_FAILURE() << "writeRecord is not under test"; }

private:
    // Declared before sink_, whose initializer is given this string as its target.
    std::string written_;
    ByteSink sink_ = ByteSink::toMemory(written_);
};

// Takes the content by its stored length, not up to a terminating zero.
std::string contentOf(const DataCell& cell) {
    return std::string(cell.content(), static_cast<std::size_t>(cell.length()));
}

// Record description A, B, C (field numbers 1, 2, 3; B is a component) and the input
// record element `fields`.
std::string recordDocument(const std::string& fields) {
    // FieldNumber " 2x" is deliberate: the tests expect 2, so a leading blank and trailing
    // non-digits must be tolerated. Only B has a SubFieldNumber, and A and C are expected to
    // report 0 for it. The comment node between the descriptions must be skipped.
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

// Holds copies of a cell's values, so a table row can be written as a literal and compared with
// what was loaded.
struct CellSeen {
    std::string name;
    std::int32_t fieldNumber;
    std::int32_t subFieldNumber;
    std::string content;
};

std::vector<CellSeen> cellsOf(const RecordHandler& handler) {
    std::vector<CellSeen> seen;
    // lastCell() is an index and not a count: it is -1 without cells, and the loop then does not
    // run.
    for (std::int32_t i = 0; i <= handler.lastCell(); ++i) {
        const DataCell* cell = handler.cell(i);
        seen.push_back({std::string(cell->fieldDescription().text(Attribute::ElementName)), cell->getFieldNumber(),
                        cell->getSubFieldNumber(), contentOf(*cell)});
    }
    return seen;
}

bool operator==(const CellSeen& a, const CellSeen& b) {
    return a.name == b.name && a.fieldNumber == b.fieldNumber && a.subFieldNumber == b.subFieldNumber &&
           a.content == b.content;
}
// Lets a failed comparison print cells readably, for example B(2.4)=[12], instead of as raw bytes.
void PrintTo(const CellSeen& c, std::ostream* os) {
    *os << c.name << "(" << c.fieldNumber << "." << c.subFieldNumber << ")=[" << c.content << "]";
}

TEST(RecordWriterLoadRecord, MatchesFieldElementsForwardOnly) {
    struct Case {
        const char* what;
        std::string fields;
        std::int32_t status;
        std::vector<CellSeen> cells;
        std::string err;
    };
    // The rows follow a cursor over the descriptions A, B, C. A match leaves the cursor on its
    // description, so B may repeat; skipping ahead to C is allowed, going back to A is not. An
    // element counts only if it has a plain text child: after an empty C the cursor is still at
    // the start and A is found, whereas after a filled C the same A is an error.
    const std::vector<Case> cases = {
        {"no field elements", "", 0, {}, ""},
        {"all fields", "<A>a</A><B>12</B><C>3.5</C>", 0, {{"A", 1, 0, "a"}, {"B", 2, 4, "12"}, {"C", 3, 0, "3.5"}}, ""},
        {"optional fields skipped", "<C>c</C>", 0, {{"C", 3, 0, "c"}}, ""},
        {"repeated field", "<B>1</B><B>2</B>", 0, {{"B", 2, 4, "1"}, {"B", 2, 4, "2"}}, ""},
        {"empty elements are absent fields",
         "<A/><A></A><A><!-- only a comment --></A><A><![CDATA[cdata only]]></A><B>5</B>",
         0,
         {{"B", 2, 4, "5"}},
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedXml xml(recordDocument(c.fields));
        LoadingWriter writer;
        const Outcome outcome = attempt([&] { writer.loadRecord(xml.first("Rec"), xml.element("RecordDescription")); });
        EXPECT_EQ(outcome.errorText, c.err);
        EXPECT_EQ(outcome.status(), c.status);
        // The cells are compared for failing rows too: those loaded before the bad element stay in
        // the writer, such as C in the "out of order" row.
        EXPECT_EQ(cellsOf(writer), c.cells);
    }
}

TEST(RecordWriterLoadRecord, FieldTextLimitIs1023Characters) {
    // The two sizes sit on either side of the limit: 1023 characters and a terminating zero need
    // 1024 bytes, and one character more no longer fits.
    for (std::size_t size : {std::size_t{1023}, std::size_t{1024}}) {
        SCOPED_TRACE(size);
        LoadedXml xml(recordDocument("<A>" + std::string(size, 'x') + "</A>"));
        LoadingWriter writer;
        const Outcome outcome = attempt([&] { writer.loadRecord(xml.first("Rec"), xml.element("RecordDescription")); });
        if (size == 1023) {
            EXPECT_EQ(outcome.status(), 0);
            EXPECT_EQ(outcome.errorText, "");
            ASSERT_EQ(writer.lastCell(), 0);
            EXPECT_EQ(writer.cell(0)->length(), 1023);
        } else {
            EXPECT_EQ(outcome.status(), 1);
            EXPECT_EQ(outcome.errorText, "Error - Buffer overflow in RecordHandler::getElementText\n");
            // The overflow is found before a cell exists for the field, so none is left behind.
            EXPECT_EQ(writer.lastCell(), -1);
        }
    }
}

TEST(RecordWriterLoadRecord, DescriptionFaultsRaiseComErrors) {
    struct Case {
        const char* what;
        std::string document;
        HRESULT code;
    };
    // A record description with only a comment inside has no first field to start from and gives
    // kInvalidPointer; a missing attribute gives kTypeMismatch. In the last row the input element
    // is B, so the first description does not match and the search reaches the second, which has
    // no ElementName. An input element A would have stopped at the first.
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
        LoadedXml xml(c.document);
        LoadingWriter writer;
        try {
            writer.loadRecord(xml.first("Rec"), xml.element("RecordDescription"));
            // Reached only when loadRecord returns normally, so a fault that goes unnoticed fails
            // the row.
            ADD_FAILURE() << "no ComError";
        } catch (const ComError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
}

TEST(RecordWriterGetElementText, TakesTheFirstTextChildInTheCodePage) {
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
        {"element child only", "<E><X>inner</X></E>", 0, "", ""},
        {"first of several text nodes", "<E>one<!-- c -->two</E>", 0, "one", ""},
        {"text after a child element", "<E><X>inner</X>after</E>", 0, "after", ""},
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
        LoadedXml xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doc>" + c.element + "</Doc>");
        LoadingWriter writer;
        // The method is told of 8 bytes; the 4 behind them are a guard area. Filling everything
        // with 'z' shows which bytes the call has written.
        char buffer[8 + 4];
        std::memset(buffer, 'z', sizeof buffer);
        const Outcome outcome = attempt([&] { writer.getElementText(xml.first("E"), buffer, 8); });
        EXPECT_EQ(outcome.errorText, c.err);
        EXPECT_EQ(outcome.status(), c.status);
        // Rows that fail expect an empty text, so the buffer must be a valid empty string after an
        // error as well.
        EXPECT_EQ(std::string(buffer), c.text);
        // The rest of the 8 bytes must be zero, not just the one after the text: for "abc" that is
        // indexes 3 to 7, and after a failure all of 0 to 7.
        for (int i = static_cast<int>(c.text.size()); i < 8; ++i) EXPECT_EQ(buffer[i], 0) << i;
        for (int i = 8; i < 12; ++i) EXPECT_EQ(buffer[i], 'z') << "written past the buffer at " << i;
    }
}

}  // namespace
