// SPDX-License-Identifier: Apache-2.0
// Element names made from the header texts of CSV columns: valid, unique, of at most 127
// characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "describe/ElementNames.h"

namespace {

TEST(ElementNames, HeaderTextsBecomeValidUniqueNames) {
    ElementNames names;
    const struct {
        std::string text;
        std::string name;
    } cases[] = {
        {"Order", "Order"},
        {"Unit price (EUR)", "UnitPriceEUR"},
        {"unit_price", "unit_price"},
        {"first name", "firstName"},
        {"2024 total", "_2024Total"},
        {"-x", "_-x"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},  // letters of any script stay
        {"a\xC3\x97"
         "b",
         "aB"},  // U+00D7 is no letter
        {"", "Column"},
        {"!!!", "Column2"},
        {"Order", "Order2"},
        {"Order2", "Order22"},
        {std::string(200, 'x'), std::string(127, 'x')},
        {std::string(200, 'x'), std::string(126, 'x') + "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(names.make(c.text, "Column"), c.name) << c.text;
}

}  // namespace
