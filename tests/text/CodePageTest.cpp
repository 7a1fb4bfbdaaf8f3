// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "text/CodePage.h"
#include "text/Utf8.h"

namespace {

class CodePageInCLocale : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C", 1);
        ASSERT_TRUE(CodePage::initialize());
    }
};

TEST_F(CodePageInCLocale, IsLatin1AndEveryByteRoundTrips) {
    EXPECT_EQ(CodePage::name(), "ISO-8859-1");
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string utf8;
    ASSERT_TRUE(CodePage::appendUtf8(all, utf8));
    EXPECT_TRUE(utf8::isValid(utf8));
    std::string back;
    ASSERT_TRUE(CodePage::appendLocal(utf8, back));
    EXPECT_EQ(back, all);
}

TEST_F(CodePageInCLocale, FixedBufferConversionChecksRoomAndRepresentability) {
    char buffer[4];
    std::size_t length = 99;
    EXPECT_EQ(CodePage::toLocal("ab\xC3\xA9", buffer, sizeof buffer, length), CodePage::Result::Ok);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(buffer), "ab\xE9");
    // Three characters and the terminating zero fill the buffer; four do not fit.
    EXPECT_EQ(CodePage::toLocal("abcd", buffer, sizeof buffer, length), CodePage::Result::TooLong);
    // U+0100 has no Latin-1 form; malformed UTF-8 is refused too.
    EXPECT_EQ(CodePage::toLocal("\xC4\x80", buffer, sizeof buffer, length), CodePage::Result::Unconvertible);
    EXPECT_EQ(CodePage::toLocal("\xC3", buffer, sizeof buffer, length), CodePage::Result::Unconvertible);
}

TEST(Utf8Check, RejectsMalformedSequences) {
    EXPECT_TRUE(utf8::isValid("plain"));
    EXPECT_TRUE(utf8::isValid("\xE2\x82\xAC"));
    EXPECT_FALSE(utf8::isValid("\xC0\xAF"));          // overlong
    EXPECT_FALSE(utf8::isValid("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(utf8::isValid("\xE2\x82"));          // truncated
    EXPECT_FALSE(utf8::isValid("\xF5\x80\x80\x80"));  // beyond U+10FFFF
}

// Each thread has its own code page (iconv descriptors keep state): a worker takes the
// setting of the thread that starts it, converts alike, and what it chooses is its own.
TEST_F(CodePageInCLocale, AThreadTakesTheSettingOfTheThreadThatStartsIt) {
    ASSERT_EQ(CodePage::use("ISO-8859-15"), CodePage::Use::Changed);
    const std::string euro = "\xA4";  // the euro sign in ISO-8859-15
    std::string expected;
    ASSERT_TRUE(CodePage::appendUtf8(euro, expected));
    ASSERT_EQ(expected, "\xE2\x82\xAC");
    const CodePage::Setting setting = CodePage::setting();
    std::string onThread;
    std::string fresh;
    std::string chosenThere;
    std::thread worker([&] {
        // Before it takes the setting, a new thread has the default code page.
        fresh = CodePage::name();
        ASSERT_TRUE(CodePage::adopt(setting));
        ASSERT_TRUE(CodePage::appendUtf8(euro, onThread));
        static_cast<void>(CodePage::use("UTF-8"));
        chosenThere = CodePage::name();
    });
    worker.join();
    EXPECT_EQ(fresh, "ISO-8859-1");
    EXPECT_EQ(onThread, expected);
    EXPECT_EQ(chosenThere, "UTF-8");
    EXPECT_EQ(CodePage::name(), "ISO-8859-15") << "the worker's choice stayed its own";
    EXPECT_TRUE(CodePage::useLocale());
}

}  // namespace
