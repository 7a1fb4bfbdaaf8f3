// SPDX-License-Identifier: Apache-2.0
// Partner values name directories below the output directory.
#include <gtest/gtest.h>

#include <string>

#include "legacy_to_xml/PartnerValue.h"

namespace {

// Dots are refused only where they make up the whole value, as . or ..; beside other characters
// they pass. Either slash and the control bytes, 0x7F included, are refused, while 0xE9 passes.
TEST(PartnerValue, OnlyValuesNamingOneEntryOfTheOutputDirectoryAreSafe) {
    struct Case {
        std::string value;
        bool safe;
    };
    // The zero-byte case gives its length of 5, since the bare literal would end at "nul".
    const Case cases[] = {
        {"C1001", true},     {"ACME Corp.", true}, {"..x", true},        {"x..", true},
        {"\xE9t\xE9", true}, {"-n", true},         {".hidden", true},    {".", false},
        {"..", false},       {"a/b", false},       {"/etc", false},      {"a\\b", false},
        {"..\\x", false},    {"tab\there", false}, {"line\nend", false}, {std::string("nul\0x", 5), false},
        {"del\x7F", false},  {"cr\r", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSafePartnerValue(c.value), c.safe) << unsafePartnerValueMessage(c.value);
}

TEST(PartnerValue, MessageIsOneLineNamingTheValue) {
    EXPECT_EQ(unsafePartnerValueMessage("../x"), "Error - Partner value cannot name a directory: ../x");
    // The line feed, byte 0x0A, becomes the four characters \x0A.
    EXPECT_EQ(unsafePartnerValueMessage("a\nb"), "Error - Partner value cannot name a directory: a\\x0Ab");
}

}  // namespace
