// SPDX-License-Identifier: Apache-2.0
#pragma once
// Field descriptions for cell tests and a runner for tables of conversion cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DescriptionTestSupport.h"
#include "descriptions/CellFactory.h"
#include "descriptions/DataCell.h"
#include "descriptions/DescriptionElement.h"
#include "support/CompiledDescription.h"
#include "support/DescriptionXml.h"

namespace cell_test {

using description_test::attempt;
using description_test::Outcome;

// One <FieldDescription .../> element with the given attribute text, in a record
// description, compiled; element() stays valid while the object lives.
class FieldDescriptionXml : public testing_support::CompiledDescription {
public:
    explicit FieldDescriptionXml(const std::string& attributes)
        : CompiledDescription(std::string(description_xml::kDeclaration) +
                              "<RecordDescription ElementName=\"Rec\"><FieldDescription " + attributes +
                              "/></RecordDescription>\n") {}

    // The field description.
    const DescriptionElement& element() const { return first("FieldDescription"); }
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

// Replaces the content; the test stops when the cell refuses it.
inline void put(DataCell& cell, const std::string& value) {
    ASSERT_NO_THROW(cell.putField(value.data(), static_cast<std::int32_t>(value.size())));
}

enum class Step { FromXml, Fit, FromXmlThenFit, ToXml };

struct CellCase {
    std::string attributes;  // of the field description, DataType included
    std::string input;       // content put into the cell
    Step step;
    std::int32_t status;   // 0: converted, 1: the conversion failed
    std::string expected;  // content afterwards (checked on success only)
    std::string err = {};  // exact standard error lines of the failure
};

inline void runStep(DataCell& cell, Step step) {
    switch (step) {
        case Step::FromXml: cell.convertFromXML(); return;
        case Step::Fit: cell.fitToField(); return;
        case Step::FromXmlThenFit:
            cell.convertFromXML();
            cell.fitToField();
            return;
        case Step::ToXml: cell.convertToXML(); return;
    }
}

// Creates the cell the DataType selects, fills it, runs the step and checks whether
// it failed, the content and the failure's lines. With `widths`, the cell's widths count
// characters of that measure.
inline void runCases(const std::vector<CellCase>& cases, const CharacterMeasure* widths = nullptr) {
    for (const CellCase& c : cases) {
        SCOPED_TRACE("attributes: " + c.attributes + "  input: [" + c.input + "]");
        FieldDescriptionXml description(c.attributes);
        const DescriptionElement& element = description.element();
        ASSERT_NE(element.cellType(), CellType::None);
        CellSlot slot;
        DataCell& cell = slot.create(element.cellType(), 1, element);
        cell.countWidthsIn(widths);
        put(cell, c.input);
        if (testing::Test::HasFatalFailure()) return;
        const Outcome outcome = attempt([&] { runStep(cell, c.step); });
        EXPECT_EQ(outcome.status(), c.status);
        EXPECT_EQ(outcome.errorText, c.err);
        if (c.status == 0) {
            EXPECT_EQ(contentOf(cell), c.expected);
        }
        EXPECT_TRUE(tailIsZero(cell));
    }
}

// The three lines of a value that is too long and may not be truncated.
inline std::string lengthReport(const std::string& elementName, int maximum, const std::string& content) {
    return "Error - element content longer than destination field and truncation not allowed\n" + elementName + " " +
           std::to_string(maximum) + "\n" + content + "\n";
}

}  // namespace cell_test
