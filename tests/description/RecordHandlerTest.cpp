/*
 * Exercises RecordHandler in both directions: XML field elements are matched against a record
 * description and become cells, and cells are written back as child elements of a record element.
 * Faults in the data are expected as status 1 with an exact text on standard error, while faults
 * in the description are expected as a ComError. The cells refer to description nodes, so each
 * test keeps its loaded document alive longer than the handler. Cells stay in the handler until
 * they are cleared or a record is written, and several tests check what is left after a failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/ComError.h"
#include "common/OutputDocument.h"
#include "description/DataCell.h"
#include "description/DescriptionTestSupport.h"
#include "description/RecordHandler.h"

namespace {

using description_test::LoadedXml;

// Takes length() bytes instead of stopping at the first zero, so a wrong length shows up in the
// comparison.
std::string contentOf(const DataCell& cell) {
    return std::string(cell.content(), static_cast<std::size_t>(cell.length()));
}

// Record description A, B, C (field numbers 1, 2, 3; B is a component) and the input
// record element `fields`.
std::string recordDocument(const std::string& fields) {
    // The field number " 2x" is expected to be read as 2: the leading blank is skipped and reading
    // stops at the x. A description without SubFieldNumber gives 0. The name Rec is an element
    // only for the input record; in the description it is an attribute value, so first("Rec")
    // finds the input.
    return "<?xml version=\"1.0\"?>\n<Doc><Grammar ElementName=\"Root\">"
           "<RecordDescription ElementName=\"Rec\">\n"
           "  <FieldDescription FieldNumber=\"1\" ElementName=\"A\" DataType=\"AN\"/>\n"
           "  <!-- B is a component -->\n"
           "  <FieldDescription FieldNumber=\" 2x\" SubFieldNumber=\"4\" ElementName=\"B\" DataType=\"N2\"/>\n"
           "  <FieldDescription FieldNumber=\"3\" ElementName=\"C\" DataType=\"R\"/>\n"
           "</RecordDescription></Grammar>"
           "<Rec>" + fields + "</Rec></Doc>\n";
}

// A copy of what the tests compare about a cell, which stays usable after the handler has dropped
// the cell itself.
struct CellSeen {
    std::string name;
    std::int32_t fieldNumber;
    std::int32_t subFieldNumber;
    std::string content;
};

std::vector<CellSeen> cellsOf(const RecordHandler& handler) {
    std::vector<CellSeen> seen;
    // lastCell() is an index, not a count: it is -1 for an empty handler, so the loop includes the
    // last index and yields nothing when there are no cells.
    for (std::int32_t i = 0; i <= handler.lastCell(); ++i) {
        const DataCell* cell = handler.cell(i);
        seen.push_back({std::string(cell->fieldDescription().attributeText("ElementName")), cell->getFieldNumber(),
                        cell->getSubFieldNumber(), contentOf(*cell)});
    }
    return seen;
}

// EXPECT_EQ on two vectors of CellSeen compares them element by element through this operator.
bool operator==(const CellSeen& a, const CellSeen& b) {
    return a.name == b.name && a.fieldNumber == b.fieldNumber && a.subFieldNumber == b.subFieldNumber &&
           a.content == b.content;
}
// GoogleTest finds this by argument type and prints a cell as, for example, B(2.4)=[12] instead of
// raw bytes.
void PrintTo(const CellSeen& c, std::ostream* os) {
    *os << c.name << "(" << c.fieldNumber << "." << c.subFieldNumber << ")=[" << c.content << "]";
}

// The search for a description starts at the one matched last, not after it, so B may repeat.
// After C the search cannot go back, so a following A is an error, whereas an empty C is skipped
// without moving the search and A still matches.
TEST(RecordHandlerLoadRecord, MatchesFieldElementsForwardOnly) {
    struct Case {
        const char* what;
        std::string fields;
        std::int32_t status;
        std::vector<CellSeen> cells;
        std::string err;
    };
    // The contents are expected as they stand in the XML: C has the type R, yet the text "c" loads
    // with status 0, so loading does not convert values.
    const std::vector<Case> cases = {
        {"no field elements", "", 0, {}, ""},
        {"all fields", "<A>a</A><B>12</B><C>3.5</C>", 0, {{"A", 1, 0, "a"}, {"B", 2, 4, "12"}, {"C", 3, 0, "3.5"}}, ""},
        {"optional fields skipped", "<C>c</C>", 0, {{"C", 3, 0, "c"}}, ""},
        {"repeated field", "<B>1</B><B>2</B>", 0, {{"B", 2, 4, "1"}, {"B", 2, 4, "2"}}, ""},
        {"empty elements are absent fields",
         "<A/><A></A><A><!-- only a comment --></A><A><![CDATA[cdata only]]></A><B>5</B>", 0, {{"B", 2, 4, "5"}}, ""},
        {"an empty element does not move the cursor", "<C/><A>a</A>", 0, {{"A", 1, 0, "a"}}, ""},
        {"text, comments and whitespace between fields", "\n  <A>a</A> <!-- c --> text\n  <C>c</C>\n", 0,
         {{"A", 1, 0, "a"}, {"C", 3, 0, "c"}}, ""},
        {"blanks are kept", "<A>  a b </A>", 0, {{"A", 1, 0, "  a b "}}, ""},
        {"out of order", "<C>c</C><A>a</A>", 1, {{"C", 3, 0, "c"}}, "A Field Element not in Record Grammar for Rec\n"},
        {"unknown field", "<A>a</A><D>d</D>", 1, {{"A", 1, 0, "a"}}, "D Field Element not in Record Grammar for Rec\n"},
        {"names are case-sensitive", "<a>x</a>", 1, {}, "a Field Element not in Record Grammar for Rec\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedXml xml(recordDocument(c.fields));
        RecordHandler handler(xml.document());
        // The capture starts after the document is loaded, so the text compared comes from
        // loadRecord alone.
        testing::internal::CaptureStderr();
        const std::int32_t status = handler.loadRecord(xml.first("Rec"), xml.first("RecordDescription"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(status, c.status);
        // Compared for failing cases too: the fields loaded before the fault keep their cells,
        // such as C in the out-of-order case.
        EXPECT_EQ(cellsOf(handler), c.cells);
    }
}

TEST(RecordHandlerLoadRecord, FieldTextLimitIs1023Characters) {
    // The two sizes lie on either side of the limit, which leaves room for a terminating zero in
    // the same way as 7 characters fit a buffer of 8 in the getElementText test below.
    for (std::size_t size : {std::size_t{1023}, std::size_t{1024}}) {
        SCOPED_TRACE(size);
        LoadedXml xml(recordDocument("<A>" + std::string(size, 'x') + "</A>"));
        RecordHandler handler(xml.document());
        testing::internal::CaptureStderr();
        const std::int32_t status = handler.loadRecord(xml.first("Rec"), xml.first("RecordDescription"));
        const std::string err = testing::internal::GetCapturedStderr();
        if (size == 1023) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(err, "");
            ASSERT_EQ(handler.lastCell(), 0);
            EXPECT_EQ(handler.cell(0)->length(), 1023);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err, "Error - Buffer overflow in RecordHandler::getElementText\n");
            // The field that did not fit leaves no cell, not even an empty one.
            EXPECT_EQ(handler.lastCell(), -1);
        }
    }
}

// The descriptions named F are read like those named FieldDescription, so their element name does
// not matter. In the last case B does not match A, the search moves on to the bare F, and reading
// its missing ElementName raises the error.
TEST(RecordHandlerLoadRecord, DescriptionFaultsRaiseComErrors) {
    struct Case {
        const char* what;
        std::string document;
        HRESULT code;
    };
    const std::vector<Case> cases = {
        {"no field descriptions", "<Doc><RecordDescription ElementName=\"Rec\"> <!-- none --> </RecordDescription>"
                                  "<Rec><A>a</A></Rec></Doc>",
         status::kInvalidPointer},
        {"no FieldNumber", "<Doc><RecordDescription ElementName=\"Rec\"><F ElementName=\"A\" DataType=\"AN\"/>"
                           "</RecordDescription><Rec><A>a</A></Rec></Doc>",
         status::kTypeMismatch},
        {"no DataType", "<Doc><RecordDescription ElementName=\"Rec\"><F ElementName=\"A\" FieldNumber=\"1\"/>"
                        "</RecordDescription><Rec><A>a</A></Rec></Doc>",
         status::kTypeMismatch},
        {"no ElementName on a later description", "<Doc><RecordDescription ElementName=\"Rec\">"
                                                  "<F ElementName=\"A\" FieldNumber=\"1\" DataType=\"AN\"/><F/>"
                                                  "</RecordDescription><Rec><B>b</B></Rec></Doc>",
         status::kTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedXml xml(c.document);
        RecordHandler handler(xml.document());
        try {
            (void)handler.loadRecord(xml.first("Rec"), xml.first("RecordDescription"));
            // Reached only when loadRecord returned normally, which would mean that the faulty
            // description went unnoticed.
            ADD_FAILURE() << "no ComError";
        } catch (const ComError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
}

TEST(RecordHandlerGetElementText, TakesTheFirstTextChildInTheCodePage) {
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
        {"one character too many", "<E>12345678</E>", 1, "", "Error - Buffer overflow in RecordHandler::getElementText\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedXml xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Doc>" + c.element + "</Doc>");
        RecordHandler handler(xml.document());
        // The function is told of 8 bytes; the 4 behind them are guards. Filling everything with
        // 'z' beforehand makes both a missing zero and a write past the limit visible.
        char buffer[8 + 4];
        std::memset(buffer, 'z', sizeof buffer);
        testing::internal::CaptureStderr();
        const std::int32_t status = handler.getElementText(xml.first("E"), buffer, 8);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(status, c.status);
        // This needs a terminating zero within the buffer, which is expected after a failure too:
        // the text is then empty, not a cut-off part.
        EXPECT_EQ(std::string(buffer), c.text);
        // The rest of the 8 bytes must be zero, not just the one after the text. For "abc" these
        // are the bytes 3 to 7, and for an empty text all 8.
        for (int i = static_cast<int>(c.text.size()); i < 8; ++i) EXPECT_EQ(buffer[i], 0) << i;
        for (int i = 8; i < 12; ++i) EXPECT_EQ(buffer[i], 'z') << "written past the buffer at " << i;
    }
}

TEST(RecordHandlerCreateDataCell, SelectsByDataTypeOrReportsTheCode) {
    struct Case {
        std::string dataType;
        bool created;
        std::string err;
    };
    // The codes are compared exactly, so another letter case or a trailing blank makes a code
    // unknown. "X12-" with 27 letters has 31 characters and is still looked up; with 28 it has 32
    // and gets the length message instead.
    const std::vector<Case> cases = {
        {"AN", true, ""},
        {"N", true, ""},
        {"N2", true, ""},
        {"X12-N3", true, ""},
        {"X12-TM", true, ""},
        {"x12-AN", false, "Error - Unsupported data type : x12-AN\n"},
        {"an", false, "Error - Unsupported data type : an\n"},
        {"X12-AN ", false, "Error - Unsupported data type : X12-AN \n"},
        {"", false, "Error - Unsupported data type : \n"},
        {"X12-" + std::string(27, 'Z'), false, "Error - Unsupported data type : X12-" + std::string(27, 'Z') + "\n"},
        {"X12-" + std::string(28, 'Z'), false,
         "Error - Data type code longer than 31 characters : X12-" + std::string(28, 'Z') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.dataType + "]");
        LoadedXml xml("<Doc><F DataType=\"" + c.dataType + "\" ElementName=\"E\"/></Doc>");
        RecordHandler handler(xml.document());
        // A start value that is not null proves that a failing call sets the pointer to null; with
        // nullptr the check below would pass even if the call left it alone.
        DataCell* cell = reinterpret_cast<DataCell*>(&handler);  // must be overwritten
        testing::internal::CaptureStderr();
        const std::int32_t status = handler.createDataCell(7, xml.first("F"), cell);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(status, c.created ? 0 : 1);
        if (c.created) {
            ASSERT_EQ(handler.lastCell(), 0);
            EXPECT_EQ(cell, handler.cell(0));
            EXPECT_EQ(cell->getFieldNumber(), 7);
            EXPECT_EQ(cell->getSubFieldNumber(), 0);
            EXPECT_EQ(cell->length(), 0);
            // The cell refers to the description node it was created from, which is where its
            // element name is read later.
            EXPECT_EQ(cell->fieldDescription(), xml.first("F"));
        } else {
            EXPECT_EQ(cell, nullptr);
            EXPECT_EQ(handler.lastCell(), -1);
        }
    }
}

TEST(RecordHandlerCreateDataCell, HoldsAtMost100CellsPerRecord) {
    LoadedXml xml("<Doc><F DataType=\"AN\" ElementName=\"E\"/></Doc>");
    RecordHandler handler(xml.document());
    DataCell* cell = nullptr;
    // The field number is one more than the cell index, so the last cell, at index 99, has the
    // field number 100, which is checked again after the refused call.
    for (std::int32_t i = 0; i < RecordHandler::kMaxCells; ++i) {
        ASSERT_EQ(handler.createDataCell(i + 1, xml.first("F"), cell), 0) << i;
        ASSERT_EQ(handler.cell(i), cell);
    }
    EXPECT_EQ(handler.lastCell(), 99);
    testing::internal::CaptureStderr();
    // One cell too many is refused with a null pointer, and the 100 existing cells stay as they
    // were.
    EXPECT_EQ(handler.createDataCell(101, xml.first("F"), cell), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error - Array index out of range in RecordHandler::createDataCell\n");
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(handler.lastCell(), 99);
    EXPECT_EQ(handler.cell(99)->getFieldNumber(), 100);

    // Clearing empties the slots as well as the index, so the next cell goes to index 0 again and
    // the full capacity is back.
    handler.clearCells();
    EXPECT_EQ(handler.lastCell(), -1);
    EXPECT_EQ(handler.cell(0), nullptr);
    EXPECT_EQ(handler.createDataCell(1, xml.first("F"), cell), 0);
    EXPECT_EQ(handler.cell(0), cell);
}

// A missing DataType raises an error, unlike an empty one, which the test of the codes above
// expects as status 1 with a message.
TEST(RecordHandlerCreateDataCell, MissingDataTypeRaisesAComError) {
    LoadedXml xml("<Doc><F ElementName=\"E\"/></Doc>");
    RecordHandler handler(xml.document());
    DataCell* cell = nullptr;
    try {
        (void)handler.createDataCell(1, xml.first("F"), cell);
        ADD_FAILURE() << "no ComError";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kTypeMismatch);
    }
    // The exception must not leave a half-made cell counted in the handler.
    EXPECT_EQ(handler.lastCell(), -1);
}

// Holds a description of X, Y and Z, a handler to fill with cells, and an output document whose
// Root element receives the written records.
class WriteRecordTest : public testing::Test {
protected:
    WriteRecordTest()
        : xml_("<Doc><RecordDescription ElementName=\"Rec\">"
               "<FieldDescription ElementName=\"X\" DataType=\"AN\"/><FieldDescription ElementName=\"Y\" DataType=\"AN\"/>"
               "<FieldDescription ElementName=\"Z\" DataType=\"AN\"/></RecordDescription></Doc>"),
          handler_(xml_.document()) {
        root_ = document_.appendElement(OutputDocument::kDocumentNode, "Root");
    }

    // Adds a cell for the description with the given ElementName. The field number is 1
    // throughout, since the written elements take their names from the descriptions. A failing
    // ASSERT leaves only this helper, and the calling test goes on.
    void addCell(const char* description, const std::string& content) {
        XmlNode node;
        for (XmlNode f : xml_.document().elementsByTagName("FieldDescription"))
            if (f.attributeText("ElementName") == description) node = f;
        DataCell* cell = nullptr;
        ASSERT_EQ(handler_.createDataCell(1, node, cell), 0);
        ASSERT_EQ(cell->putField(content.data(), static_cast<std::int32_t>(content.size())), 0);
    }

    void write() { handler_.writeRecordToXML(root_, xml_.first("RecordDescription"), document_); }

    // Cuts off what stands before Root, such as an XML declaration, and the line ends and blanks
    // after it. Without a Root element the whole text is returned, so that the failure message
    // shows it.
    std::string body() const {
        std::string text = document_.serialize();
        std::size_t at = text.find("<Root");
        std::string out = at == std::string::npos ? text : text.substr(at);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    // Must stay before handler_: members are initialised in the order of their declaration, and
    // the handler is built from this document.
    LoadedXml xml_;
    RecordHandler handler_;
    OutputDocument document_;
    OutputDocument::NodeId root_ = 0;
};

// The output follows the order in which cells were added, Z before X, and not that of the
// description. X appears twice because it has two cells, and the empty Y is left out.
TEST_F(WriteRecordTest, AppendsOneChildPerNonEmptyCellInCellOrder) {
    addCell("Z", "z");
    addCell("X", "x");
    addCell("Y", "");
    addCell("X", "x & \xE9");  // code-page text becomes UTF-8
    write();
    EXPECT_EQ(body(), "<Root><Rec><Z>z</Z><X>x</X><X>x &amp; \xC3\xA9</X></Rec></Root>");
    // Writing uses the cells up, so the handler is ready for the next record without a call to
    // clearCells().
    EXPECT_EQ(handler_.lastCell(), -1);
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(handler_.cell(i), nullptr) << i;
}

// The first write has no cells at all and the second has one without content; both give an empty
// Rec, so a record is not lost for lack of data.
TEST_F(WriteRecordTest, AppendsAnEmptyRecordElementWhenNoCellHoldsData) {
    write();
    addCell("Y", "");
    write();
    EXPECT_EQ(body(), "<Root><Rec/><Rec/></Root>");
    EXPECT_EQ(handler_.lastCell(), -1);
}

TEST_F(WriteRecordTest, AFailedAppendLeavesNoCellsBehind) {
    addCell("X", "x");
    // A record description without ElementName: the COM error of the missing attribute.
    LoadedXml other("<Doc><RecordDescription/></Doc>");
    // The cells have to go when writing throws as well; otherwise X would turn up in the next
    // record.
    EXPECT_THROW(handler_.writeRecordToXML(root_, other.first("RecordDescription"), document_), ComError);
    EXPECT_EQ(handler_.lastCell(), -1);
    EXPECT_EQ(handler_.cell(0), nullptr);
}

TEST(RecordHandlerCodes, SetRecordTerminator) {
    struct Case {
        std::string text;
        char first;
        char second;
    };
    // A single character stands for itself, except U for a line feed and W for carriage return and
    // line feed; these two are case-sensitive. Longer texts are hexadecimal, with or without 0x:
    // "13" is 0x13, not decimal 13, while "7" is the digit itself. Of "1FF" the low byte FF
    // remains.
    const std::vector<Case> cases = {
        {"U", '\n', 0},     {"W", '\r', '\n'}, {"|", '|', 0},     {"u", 'u', 0},     {"0A", '\n', 0},
        {"0D", '\r', 0},    {"1E", 0x1E, 0},   {"0x1e", 0x1E, 0}, {"13", 0x13, 0},   {"7", '7', 0},
        {"1FF", '\xFF', 0}, {"\xC3\xA9", '\xE9', 0},
    };
    LoadedXml xml("<Doc/>");
    RecordHandler handler(xml.document());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        handler.setRecordTerminator("|");  // something else first: both bytes must be set
        // W fills both bytes, so the second holds a line feed. A one-character terminator has to
        // reset it to zero, or "|" would end up as a bar and a line feed.
        handler.setRecordTerminator("W");
        handler.setRecordTerminator(c.text);
        EXPECT_EQ(handler.recordTerminator()[0], c.first);
        EXPECT_EQ(handler.recordTerminator()[1], c.second);
    }
}

TEST(RecordHandlerCodes, CharacterFromTextAndItsCheck) {
    struct Case {
        std::string text;
        char character;
        bool valid;
    };
    // U and W have no special meaning here, unlike in the record terminator. "2G" shows why the
    // check is needed: the conversion stops at G and still yields 0x02, so only isCharacterText
    // tells that the text is invalid.
    const std::vector<Case> cases = {
        {",", ',', true},   {"2C", ',', true},  {"09", '\t', true},   {"7E", '~', true},   {"13", 0x13, true},
        {"U", 'U', true},   {"W", 'W', true},   {"0x7e", '~', true},  {"0X2c", ',', true}, {"1FF", '\xFF', true},
        {"\xC3\xA9", '\xE9', true},  // one character, two bytes of UTF-8
        {"", 0, false},     {"0x", 0, false},   {"zz", 0, false},     {"2G", 0x2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "]");
        EXPECT_EQ(RecordHandler::characterFromText(c.text), c.character);
        EXPECT_EQ(RecordHandler::isCharacterText(c.text), c.valid);
    }
}

}  // namespace
