// SPDX-License-Identifier: Apache-2.0
// Appending the cells of one record to an output document: one child per non-empty
// cell in cell order, and the cells gone afterwards whatever happened.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "descriptions/DataCell.h"
#include "failure/ComError.h"
#include "legacy_to_xml/RecordReader.h"
#include "support/CompiledDescription.h"
#include "xml/OutputDocument.h"

namespace {

using testing_support::CompiledDescription;

// A reader whose cells the test fills: reading and parsing are not under test.
class FilledReader : public RecordReader {
public:
    // ADD_FAILURE notes the failure and goes on, so the override must still return something.
    std::string_view getRecordTag() override {
        ADD_FAILURE() << "getRecordTag is not under test";
        return {};
    }
    void parseRecord(const DescriptionElement&) override { ADD_FAILURE() << "parseRecord is not under test"; }
    std::int32_t readRecord() override {
        ADD_FAILURE() << "readRecord is not under test";
        // The end of the input, so that a caller reading in a loop would stop.
        return kEndOfInput;
    }
};

class WriteRecordTest : public testing::Test {
protected:
    // The description lists X, Y and Z in this order, which the tests fill in another order to
    // tell cell order from description order.
    WriteRecordTest()
        : xml_(
              "<Doc><RecordDescription ElementName=\"Rec\">"
              "<FieldDescription ElementName=\"X\" DataType=\"AN\"/><FieldDescription ElementName=\"Y\" "
              "DataType=\"AN\"/>"
              "<FieldDescription ElementName=\"Z\" DataType=\"AN\"/></RecordDescription></Doc>") {
        root_ = document_.appendElement(OutputDocument::kDocumentNode, "Root");
    }

    // Finds the field by its ElementName and fills a new cell for it. It returns void because the
    // ASSERT macros leave the function with a plain return; a test goes on after such a failure.
    void addCell(const char* description, const std::string& content) {
        const DescriptionElement* field = nullptr;
        for (const DescriptionElement* f : xml_.tree().elementsNamed("FieldDescription"))
            if (f->text(Attribute::ElementName) == description) field = f;
        ASSERT_NE(field, nullptr) << description;
        DataCell& cell = reader_.createDataCell(1, *field);
        // The length is passed along, so empty content makes a cell that exists but holds no data.
        ASSERT_NO_THROW(cell.putField(content.data(), static_cast<std::int32_t>(content.size())));
    }

    void write() { reader_.writeRecordToXML(document_, root_, xml_.first("RecordDescription")); }

    // Cuts off what stands before the root element and the line end after it, leaving the part the
    // tests compare.
    std::string body() const {
        std::string text = document_.serialize();
        std::size_t at = text.find("<Root");
        std::string out = at == std::string::npos ? text : text.substr(at);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    CompiledDescription xml_;
    FilledReader reader_;
    OutputDocument document_;
    OutputDocument::NodeId root_ = 0;
};

// Cells go in as Z, X, Y, X: the output keeps that order, repeats X and has no element for the
// empty Y.
TEST_F(WriteRecordTest, AppendsOneChildPerNonEmptyCellInCellOrder) {
    addCell("Z", "z");
    addCell("X", "x");
    addCell("Y", "");
    addCell("X", "x & \xE9");  // code-page text becomes UTF-8
    write();
    EXPECT_EQ(body(), "<Root><Rec><Z>z</Z><X>x</X><X>x &amp; \xC3\xA9</X></Rec></Root>");
    // With -1 as the last cell there is none left; the four places used before are asked one by
    // one as well.
    EXPECT_EQ(reader_.lastCell(), -1);
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(reader_.cell(i), nullptr) << i;
}

// The first write has no cells at all, the second has one without data; both give an empty Rec.
TEST_F(WriteRecordTest, AppendsAnEmptyRecordElementWhenNoCellHoldsData) {
    write();
    addCell("Y", "");
    write();
    EXPECT_EQ(body(), "<Root><Rec/><Rec/></Root>");
    EXPECT_EQ(reader_.lastCell(), -1);
}

// The cell is added first so that the exception has something to leave behind: the cells must be
// dropped on the way out by an exception too, or they would end up in the next record.
TEST_F(WriteRecordTest, AFailedAppendLeavesNoCellsBehind) {
    addCell("X", "x");
    // A record description without ElementName: the COM error of the missing attribute.
    CompiledDescription other("<Doc><RecordDescription/></Doc>");
    EXPECT_THROW(reader_.writeRecordToXML(document_, root_, other.first("RecordDescription")), ComError);
    EXPECT_EQ(reader_.lastCell(), -1);
    EXPECT_EQ(reader_.cell(0), nullptr);
}

}  // namespace
