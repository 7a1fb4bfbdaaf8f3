// SPDX-License-Identifier: Apache-2.0
// Selection of the cell class by DataType code.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "CellTestSupport.h"
#include "descriptions/AlphanumericCell.h"
#include "descriptions/CellFactory.h"
#include "descriptions/DateMMDDYYYYCell.h"
#include "descriptions/DateYYYYMMDDCell.h"
#include "descriptions/DecimalCell.h"
#include "descriptions/NumericCell.h"
#include "descriptions/X12DateCell.h"
#include "descriptions/X12DecimalCell.h"
#include "descriptions/X12NumericCell.h"
#include "descriptions/X12TimeCell.h"
#include "failure/Failure.h"

namespace {

// Checks which cell class a DataType code selects and what a newly made cell looks like. Each row
// sends its code through cellTypeFor and through a compiled description, expects the same CellType
// from both, and then asks a CellSlot to create the cell. Rows with a class compare the dynamic
// type of the created cell. Rows with a null type expect CellType::None and a Failure that quotes
// the code.
struct FactoryCase {
    std::string code;
    const std::type_info* type;  // null: no class matches
};

TEST(CellFactory, SelectsTheClassByExactCodeOrNumericPrefix) {
    // Case and blanks count, so "an", " AN" and "X12-AN " match nothing. Among these rows only N
    // and X12-N accept further text behind them: "NUMBER" is numeric because it starts with N,
    // while "X12-RR" and "X12-TM2" select no class.
    const std::vector<FactoryCase> cases = {
        {"AN", &typeid(AlphanumericCell)},
        {"X12-AN", &typeid(AlphanumericCell)},
        {"X12-ID", &typeid(AlphanumericCell)},
        {"N", &typeid(NumericCell)},
        {"N2", &typeid(NumericCell)},
        {"N0", &typeid(NumericCell)},
        {"NUMBER", &typeid(NumericCell)},
        {"X12-N", &typeid(X12NumericCell)},
        {"X12-N3", &typeid(X12NumericCell)},
        {"X12-N0", &typeid(X12NumericCell)},
        {"R", &typeid(DecimalCell)},
        {"X12-R", &typeid(X12DecimalCell)},
        {"DYYYYMMDD", &typeid(DateYYYYMMDDCell)},
        {"X12-DT", &typeid(X12DateCell)},
        {"DMMsDDsYYYY", &typeid(DateMMDDYYYYCell)},
        {"X12-TM", &typeid(X12TimeCell)},
        {"x12-AN", nullptr},
        {"an", nullptr},
        {"X12-AN ", nullptr},
        {" AN", nullptr},
        {"n2", nullptr},
        {"X12-n", nullptr},
        {"X12-", nullptr},
        {"R ", nullptr},
        {"X12-RR", nullptr},
        {"DMMDDYYYY", nullptr},
        {"X12-TM2", nullptr},
        {"", nullptr},
    };
    // It carries no DataType, so the class of a cell created with it can come only from the type
    // argument.
    cell_test::FieldDescriptionXml description(R"(ElementName="F")");
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE("[" + c.code + "]");
        const CellType type = cellTypeFor(c.code);
        // A description with that DataType is compiled to the same class.
        cell_test::FieldDescriptionXml typed("DataType=\"" + c.code + "\" ElementName=\"F\"");
        EXPECT_EQ(typed.element().cellType(), type);
        if (c.type == nullptr) {
            EXPECT_EQ(type, CellType::None);
            // A slot asked for no class fails instead of handing out a cell it lacks.
            CellSlot slot;
            try {
                // The typed description is passed because CellType::None no longer tells which
                // code was asked for; the expected message ends with that code.
                static_cast<void>(slot.create(type, 7, typed.element()));
                ADD_FAILURE() << "no failure";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.errorText(), "Error - Unsupported data type : " + c.code + "\n");
            }
            EXPECT_EQ(slot.get(), nullptr);
            continue;
        }
        // Ends the whole test, since create would throw for None and hide the wrong lookup.
        ASSERT_NE(type, CellType::None);
        CellSlot slot;
        EXPECT_EQ(slot.get(), nullptr);
        DataCell& cell = slot.create(type, 7, description.element());
        EXPECT_EQ(slot.get(), &cell);
        // Applied to a reference, typeid gives the class of the object behind it, which holds only
        // while DataCell has a virtual function.
        EXPECT_EQ(std::type_index(typeid(cell)), std::type_index(*c.type));
        EXPECT_EQ(cell.getFieldNumber(), 7);
        EXPECT_EQ(cell.getSubFieldNumber(), 0);
        EXPECT_EQ(cell.length(), 0);
        // Equal addresses mean the cell refers to the caller's element and holds no copy, so the
        // description has to outlive the cell.
        EXPECT_EQ(&cell.fieldDescription(), &description.element());
    }
}

}  // namespace
