// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "text/CharacterMeasure.h"
#include "text/CodePage.h"

namespace {

// When the text has fewer characters than wanted, bytes is the length of the whole text and whole
// is false.
struct Case {
    const char* what;
    std::string text;
    std::size_t characters;  // count(text)
    std::size_t wanted;      // for prefix
    std::size_t bytes;       // prefix(text, wanted)
    bool whole;              // wholePrefix(text, wanted)
};

void expectCases(const CharacterMeasure& measure, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(measure.count(c.text), c.characters);
        EXPECT_EQ(measure.prefix(c.text, c.wanted), c.bytes);
        // No case expects 99, so a wholePrefix that left its output unset would be noticed. The
        // count is expected even when the result is false.
        std::size_t bytes = 99;
        EXPECT_EQ(measure.wholePrefix(c.text, c.wanted, bytes), c.whole);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(CharacterMeasure, Utf8CountsAndCutsWholeCharacters) {
    const std::string o = "\xC3\xB6";             // o with diaeresis, 2 bytes
    const std::string euro = "\xE2\x82\xAC";      // 3 bytes
    const std::string grin = "\xF0\x9F\x98\x80";  // 4 bytes
    // The long run has 20 x, B, j and the two-byte o: 23 characters in 24 bytes. In "every length"
    // the four characters take 1 + 2 + 3 + 4 = 10 bytes. For a text cut inside the euro sign,
    // asking for 3 characters gives all 4 bytes but false, while asking for 2 stops before the
    // broken one and gives true.
    expectCases(CharacterMeasure::utf8(),
                {
                    {"empty", "", 0, 3, 0, false},
                    {"nothing wanted", "abc", 3, 0, 0, true},
                    {"ASCII", "Hours 160.00", 12, 5, 5, true},
                    {"a long ASCII run and a name", std::string(20, 'x') + "Bj" + o + "rk", 25, 23, 24, true},
                    {"two-byte character inside", "Bj" + o + "rk", 5, 3, 4, true},
                    {"cut before a character, not in it", "Zo" + o, 3, 2, 2, true},
                    {"every length", "a" + o + euro + grin, 4, 4, 10, true},
                    {"fewer characters than wanted", "a" + euro, 2, 5, 4, false},
                    // The text ends inside the euro sign: what there is of it counts as one
                    // character, but not as a whole one.
                    {"ends inside a character", "ab" + euro.substr(0, 2), 3, 3, 4, false},
                    {"ends inside, fewer wanted", "ab" + euro.substr(0, 2), 3, 2, 2, true},
                    // Malformed sequences are characters of one byte each.
                    {"lone continuation byte",
                     "a\x80"
                     "b",
                     3, 2, 2, true},
                    {"lead without continuation",
                     "\xC3"
                     "A",
                     2, 1, 1, true},
                    {"byte that is never a lead", "\xFF\xFE", 2, 1, 1, true},
                });
}

TEST(CharacterMeasure, SingleByteCountsBytes) {
    // The two bytes C3 B6 count as two characters here, so the text has 6, and a prefix of 3 ends
    // between them, where the UTF-8 measure would take 4 bytes.
    expectCases(CharacterMeasure::singleByte(), {
                                                    {"Latin-1 text", "Bj\xF6rk", 5, 3, 3, true},
                                                    {"UTF-8 bytes are characters each", "Bj\xC3\xB6rk", 6, 3, 3, true},
                                                    {"fewer than wanted", "ab", 2, 3, 2, false},
                                                });
    EXPECT_TRUE(CharacterMeasure::singleByte().isSingleByte());
    EXPECT_FALSE(CharacterMeasure::utf8().isSingleByte());
}

TEST(CharacterMeasure, TheCodePageChoosesTheMeasure) {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // The locale is read by initialize, so it has to be called again after each change of LC_ALL
    // before the measure is asked for.
    ASSERT_TRUE(CodePage::initialize());
    // The addresses are compared, so each measure must be one shared object and not a new one for
    // each call.
    EXPECT_EQ(CharacterMeasure::ofCodePage(), &CharacterMeasure::utf8());
    ::setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(CodePage::initialize());
    EXPECT_EQ(CharacterMeasure::ofCodePage(), &CharacterMeasure::singleByte());
}

}  // namespace
