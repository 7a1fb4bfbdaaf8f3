#pragma once
// Field descriptions for cell tests and a runner for tables of conversion cases.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/XmlDocument.h"
#include "common/XmlNode.h"
#include "description/CellFactory.h"
#include "description/DataCell.h"
#include "support/TestSupport.h"

namespace cell_test {

// One <FieldDescription .../> element with the given attribute text, loaded from a
// file in a temporary directory; node() stays valid while the object lives.
class FieldDescriptionXml {
public:
    explicit FieldDescriptionXml(const std::string& attributes) {
        const std::string path = dir_ / "description.xml";
        testing_support::writeFile(path, "<?xml version=\"1.0\"?>\n<RecordDescription ElementName=\"Rec\">"
                                         "<FieldDescription " + attributes + "/></RecordDescription>\n");
        EXPECT_EQ(XmlDocument::create(document_), 0u);
        document_.setValidateOnParse(false);
        EXPECT_TRUE(document_.load(path)) << attributes;
        node_ = document_.firstElementByTagName("FieldDescription");
    }
    XmlNode node() const { return node_; }

private:
    testing_support::TempDir dir_;
    XmlDocument document_;
    XmlNode node_;
};

// Content exactly as stored: `length` bytes.
inline std::string contentOf(const DataCell& cell) {
    return std::string(cell.content(), static_cast<std::size_t>(cell.length()));
}

// True when every byte past `length` is zero, as the conversions rely on.
inline bool tailIsZero(const DataCell& cell) {
    for (std::int32_t i = cell.length(); i < DataCell::kCapacity; ++i)
        if (cell.content()[i] != 0) return false;
    return true;
}

enum class Step { FromXml, Fit, FromXmlThenFit, ToXml };

struct CellCase {
    std::string attributes;  // of the field description, DataType included
    std::string input;       // content put into the cell
    Step step;
    std::int32_t status;
    std::string expected;    // content afterwards (checked on success only)
    std::string err = {};    // exact standard error output
};

inline std::int32_t runStep(DataCell& cell, Step step) {
    switch (step) {
        case Step::FromXml: return cell.convertFromXML();
        case Step::Fit: return cell.fitToField();
        case Step::FromXmlThenFit: {
            std::int32_t status = cell.convertFromXML();
            return status != 0 ? status : cell.fitToField();
        }
        case Step::ToXml: return cell.convertToXML();
    }
    return -1;
}

// Creates the cell the DataType selects, fills it, runs the step and checks status,
// content and standard error.
inline void runCases(const std::vector<CellCase>& cases) {
    for (const CellCase& c : cases) {
        SCOPED_TRACE("attributes: " + c.attributes + "  input: [" + c.input + "]");
        FieldDescriptionXml description(c.attributes);
        XmlNode node = description.node();
        ASSERT_FALSE(node.isNull());
        std::unique_ptr<DataCell> cell = makeDataCell(node.attributeText("DataType"), 1, node);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->putField(c.input.data(), static_cast<std::int32_t>(c.input.size())), 0);
        testing::internal::CaptureStderr();
        const std::int32_t status = runStep(*cell, c.step);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(err, c.err);
        if (c.status == 0) {
            EXPECT_EQ(contentOf(*cell), c.expected);
        }
        EXPECT_TRUE(tailIsZero(*cell));
    }
}

// The three lines written for a value that is too long and may not be truncated.
inline std::string lengthReport(const std::string& elementName, int maximum, const std::string& content) {
    return "Error - element content longer than destination field and truncation not allowed\n" + elementName + " " +
           std::to_string(maximum) + "\n" + content + "\n";
}

}  // namespace cell_test
