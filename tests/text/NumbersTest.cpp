// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "text/Numbers.h"

namespace {

TEST(DecimalValue, ReadsLikeAtoi) {
    const std::pair<const char*, long> cases[] = {
        {"12", 12},
        {"  7", 7},
        {"+5", 5},
        {"-3x", -3},
        {"abc", 0},
        {"", 0},
        {"4 2", 4},
        {"007", 7},
        {"-", 0},
        {"99999999999999999999999", LONG_MAX},
        {"-99999999999999999999999", LONG_MIN},
    };
    // Reading stops at the first character that is no digit, and text without digits gives 0.
    // Values out of range stop at the limits of long, a case that atoi itself leaves undefined.
    for (const auto& [text, expected] : cases) EXPECT_EQ(decimalValue(text), expected) << text;
}

TEST(HexValue, ReadsDigitsWithOptionalPrefix) {
    unsigned long v = 0;
    ASSERT_TRUE(hexValue("0D", v));
    EXPECT_EQ(v, 0x0Du);
    ASSERT_TRUE(hexValue("0x1e", v));
    EXPECT_EQ(v, 0x1Eu);
    // Without a prefix the digits are still hexadecimal: 13 is 19 in decimal.
    ASSERT_TRUE(hexValue("13", v));
    EXPECT_EQ(v, 0x13u);
    EXPECT_FALSE(hexValue("zz", v));
    EXPECT_FALSE(hexValue("", v));
}

}  // namespace
