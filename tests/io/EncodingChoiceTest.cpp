// SPDX-License-Identifier: Apache-2.0
// The legacy encoding: which encodings can be one (CodePage::refusal), the precedence of
// setting, TAVENCODING, byte-order mark and locale (EncodingChoice), and the conversions
// of a chosen encoding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "failure/Failure.h"
#include "io/EncodingChoice.h"
#include "text/CodePage.h"

namespace {

// Each test starts in the given locale without TAVENCODING, and leaves the C locale.
class LegacyEncoding : public testing::Test {
protected:
    // Both the environment and the chosen code page belong to the whole process, so a value left
    // by one test would reach the next. Going back to the C locale here gives later tests a known
    // start whatever this one chose.
    void TearDown() override {
        ::unsetenv("TAVENCODING");
        startIn("C");
    }
    // Sets up a locale as a fresh start of the program would see it. LC_ALL outranks LANG and the
    // single LC_ variables, so the machine's own settings have no influence. TAVENCODING is
    // removed here, so a test that wants it must set it after this call.
    static void startIn(const char* locale) {
        ::unsetenv("TAVENCODING");
        ::setenv("LC_ALL", locale, 1);
        // The environment has to be changed before this, because the initialization takes the
        // encoding from the locale then in force. A failed ASSERT returns from this helper alone:
        // the calling test is marked as failed but runs on.
        ASSERT_TRUE(CodePage::initialize());
    }
};

// Asks for the refusal of one name after another and compares it with the class of reason
// expected. An empty refusal means the encoding is accepted. Names that are malformed, or that
// iconv does not know, have reasons of their own, apart from the four about the shape of the
// encoding.
TEST_F(LegacyEncoding, OnlyUtf8AndEncodingsOfOneByteThatKeepAsciisBytesAreAccepted) {
    startIn("C");
    const std::string wide = "it takes more than one byte for every character, as UTF-16 and UTF-32 do";
    const std::string moved = "it puts the characters of ASCII at other bytes, as EBCDIC does";
    const std::string several = "it takes several bytes for some characters, as EUC-JP does";
    const std::string inside =
        "it writes other characters with bytes of ASCII, as Shift_JIS, Big5, GB18030, UTF-7 and ISO-2022 do";
    struct Case {
        const char* name;
        std::string reason;  // the start of the refusal; empty: accepted
    };
    // The accepted names include two spellings of UTF-8, so the spelling is not held to one form.
    // EUC-JP keeps ASCII's bytes but needs several for other characters, which is why its reason
    // differs from that of SHIFT_JIS, where a byte of ASCII can be part of another character.
    const std::vector<Case> cases = {
        {"UTF-8", ""},
        {"utf8", ""},
        {"ISO-8859-1", ""},
        {"ISO-8859-15", ""},
        {"WINDOWS-1252", ""},
        {"CP1250", ""},
        {"KOI8-R", ""},
        {"US-ASCII", ""},
        {"EUC-JP", several},
        {"EUC-KR", several},
        {"UTF-16", wide},
        {"UTF-16BE", wide},
        {"UTF-32", wide},
        {"UCS-2", wide},
        {"IBM037", moved},
        {"EBCDIC-US", moved},
        {"IBM1047", moved},
        {"SHIFT_JIS", inside},
        {"BIG5", inside},
        {"GB18030", inside},
        {"UTF-7", inside},
        {"ISO-2022-JP", inside},
        // Letters at bytes of ASCII's control characters.
        {"VISCII", inside},
        {"NO-SUCH-ENCODING", "iconv knows no such encoding"},
        {"UTF-8//TRANSLIT", "it is not the name of an encoding"},
        {"ISO 8859-1", "it is not the name of an encoding"},
        {"", "it is not the name of an encoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question has no effect on the encoding in force; it just returns the text that a
        // failure message later carries after "cannot be used: ".
        const std::string refusal = CodePage::refusal(c.name);
        if (c.reason.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            // Compares the beginning alone, so a refusal may go on after the reason. One shorter
            // than the reason still fails, since substr then returns all of it and the texts
            // differ.
            EXPECT_EQ(refusal.substr(0, c.reason.size()), c.reason);
        }
    }
    // The two encodings asked for last are told apart.
    EXPECT_EQ(CodePage::refusal("UTF-16"), CodePage::refusal("UTF-32"));
    // UTF-8 gives an empty refusal and UTF-16 a text, so an answer remembered from the previous
    // question would show up here as two equal strings.
    EXPECT_NE(CodePage::refusal("UTF-16"), CodePage::refusal("UTF-8"));
}

// Sets the sources of a row, applies the choice once and looks at either the code page in force or
// the message of the Failure. A byte-order mark does not simply lose to a higher source: the two
// have to agree, otherwise the choice fails.
TEST_F(LegacyEncoding, TheSettingComesFirstThenTavencodingThenTheMarkThenTheLocale) {
    struct Case {
        const char* what;
        const char* locale;
        std::string setting;
        // An optional keeps a variable that is unset apart from one that is set to an empty text.
        // The last two rows expect both to have the same effect.
        std::optional<std::string> variable;  // TAVENCODING; nullopt: unset
        bool mark;
        // In each row exactly one of this and the failure is filled. The test relies on that to
        // notice a choice that succeeds where it should fail, and the reverse.
        std::string codePage;  // the code page in force afterwards; empty: the choice fails
        std::string failure;   // its message then
    };
    // The name in force keeps the spelling it was given: "utf8" agrees with the mark, yet name()
    // gives "utf8" and not "UTF-8". The row with UTF-16 in TAVENCODING shows that the variable is
    // checked even where a usable setting comes before it.
    const std::vector<Case> cases = {
        {"nothing, C locale", "C", "", std::nullopt, false, "ISO-8859-1", ""},
        {"nothing, UTF-8 locale", "C.UTF-8", "", std::nullopt, false, "UTF-8", ""},
        {"a mark, C locale", "C", "", std::nullopt, true, "UTF-8", ""},
        {"TAVENCODING before the locale", "C.UTF-8", "", "WINDOWS-1252", false, "WINDOWS-1252", ""},
        {"the setting before TAVENCODING", "C.UTF-8", "ISO-8859-15", "WINDOWS-1252", false, "ISO-8859-15", ""},
        {"TAVENCODING before a mark, agreeing", "C", "", "utf8", true, "utf8", ""},
        {"the setting before a mark, agreeing", "C", "UTF-8", std::nullopt, true, "UTF-8", ""},
        {"the setting against a mark", "C.UTF-8", "ISO-8859-1", std::nullopt, true, "",
         "Error - The input in.csv begins with a UTF-8 byte-order mark, but the Encoding setting of d.xml names "
         "the encoding ISO-8859-1\n"},
        {"TAVENCODING against a mark", "C.UTF-8", "", "latin1", true, "",
         "Error - The input in.csv begins with a UTF-8 byte-order mark, but TAVENCODING names the encoding "
         "latin1\n"},
        {"an unusable TAVENCODING behind a setting", "C", "ISO-8859-1", "UTF-16", false, "",
         "Error - The encoding UTF-16 (TAVENCODING) cannot be used: " + CodePage::refusal("UTF-16") + "\n"},
        {"an empty TAVENCODING is none", "C", "", "", false, "ISO-8859-1", ""},
        {"an empty TAVENCODING is none before a mark", "C", "", "", true, "UTF-8", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before the variable is set, because it removes TAVENCODING. That also clears
        // the value left by the row before.
        startIn(c.locale);
        if (c.variable) ::setenv("TAVENCODING", c.variable->c_str(), 1);
        EncodingChoice choice;
        // The path is there for the messages: a conflict with the mark names d.xml as the place of
        // the setting and in.csv as the input.
        choice.setDescription(c.setting, "d.xml");
        choice.setInput(c.mark, "in.csv");
        try {
            // The result, whether the conversions changed, depends on the locale of the row and is
            // of no interest here; it has a test of its own.
            static_cast<void>(choice.apply());
            EXPECT_EQ(CodePage::name(), c.codePage);
            EXPECT_EQ(c.failure, "");
        } catch (const Failure& failure) {
            // Reached when apply() throws. The check of the code page below it then fails for a
            // row that expected success, so an unexpected failure cannot pass.
            EXPECT_EQ(failure.errorText(), c.failure);
            EXPECT_EQ(c.codePage, "");
        }
    }
}

// What counts is the conversion and not the name. One choice object goes through all the steps,
// and each expectation is relative to the encoding the previous apply() left, so the steps cannot
// be reordered.
TEST_F(LegacyEncoding, ApplyingTellsWhetherTheConversionsChanged) {
    startIn("C.UTF-8");
    EncodingChoice choice;
    choice.setDescription("utf8", "d.xml");
    EXPECT_FALSE(choice.apply()) << "UTF-8 under another name converts as the locale does";
    choice.setDescription("ISO-8859-1", "d.xml");
    EXPECT_TRUE(choice.apply());
    // Nothing was set since the last call, so a second apply() finds ISO-8859-1 already in force
    // and reports no change.
    EXPECT_FALSE(choice.apply());
    choice.setDescription("latin1", "d.xml");
    EXPECT_FALSE(choice.apply());
    // latin1 is ISO-8859-1 under another name: the result is false, but name() follows the new
    // spelling all the same.
    EXPECT_EQ(CodePage::name(), "latin1");
    // An empty setting counts as none. With TAVENCODING unset and no mark, the locale C.UTF-8
    // decides again, which is a change from latin1.
    choice.setDescription("", "d.xml");
    EXPECT_TRUE(choice.apply()) << "back to the locale";
    EXPECT_EQ(CodePage::name(), "UTF-8");
    choice.setInput(true, "in.csv");
    EXPECT_FALSE(choice.apply()) << "a mark means the UTF-8 the locale has";
}

// The Location line of a value the encoding cannot hold: the encoding, what chose it at
// the last apply() (the locale is named), and how to choose another, in the words of the
// direction; the Encoding setting is offered only where there is a description.
TEST_F(LegacyEncoding, TheNoteOfAValueSaysWhatChoseTheEncodingAndHowToChooseAnother) {
    using Direction = EncodingChoice::Direction;
    // Advice for reading, where the encoding is a fact about the input. When writing, the user is
    // free to choose, so the next text asks for an encoding that can hold the character.
    const std::string input = "the encoding the input is in (ISO-8859-1, WINDOWS-1252, UTF-8, ...)";
    const std::string character = "an encoding that holds the character (UTF-8 holds every one)";
    const std::string setting = "<Encoding value=\"...\"/> in the description";
    struct Case {
        const char* what;
        const char* locale;
        std::string description;  // the description's path; empty: the program has none
        std::string setting;
        const char* variable;  // TAVENCODING; nullptr: unset
        bool mark;
        Direction direction;
        std::string note;
    };
    // Each note names the source that won and the lower ones it came before. The row for the mark
    // is the odd one out: naming another encoding would contradict the mark and fail, so its
    // advice is to convert the input or remove the mark first.
    const std::vector<Case> cases = {
        {"the locale, reading", "C.UTF-8", "d.xml", "", nullptr, false, Direction::Reading,
         "the input is read as UTF-8, from the locale C.UTF-8; fix: name " + input + " with " + setting +
             " or with TAVENCODING, or choose another locale with LC_ALL"},
        {"the locale, writing, no description", "C", "", "", nullptr, false, Direction::Writing,
         "the output is written in ISO-8859-1, from the locale C; fix: name " + character +
             " with TAVENCODING, or choose another locale with LC_ALL"},
        {"the setting", "C", "d.xml", "UTF-8", "ISO-8859-1", false, Direction::Reading,
         "the input is read as UTF-8, from the Encoding setting of d.xml (which comes before TAVENCODING and the "
         "locale C); fix: change that setting to " +
             input},
        {"TAVENCODING, writing", "C.UTF-8", "d.xml", "", "US-ASCII", false, Direction::Writing,
         "the output is written in US-ASCII, from TAVENCODING (which comes before the locale C.UTF-8); fix: set "
         "TAVENCODING to " +
             character + ", or name it with " + setting},
        {"TAVENCODING, no description", "C", "", "", "UTF-8", false, Direction::Reading,
         "the input is read as UTF-8, from TAVENCODING (which comes before the locale C); fix: set TAVENCODING to " +
             input},
        {"a byte-order mark", "C", "d.xml", "", nullptr, true, Direction::Reading,
         "the input is read as UTF-8, from the input's UTF-8 byte-order mark (which comes before the locale C); fix: "
         "the input is not UTF-8 throughout: convert it to UTF-8 (iconv -t UTF-8), or remove the mark and name the "
         "encoding it is in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startIn(c.locale);
        if (c.variable != nullptr) ::setenv("TAVENCODING", c.variable, 1);
        EncodingChoice choice;
        // Without this call the choice knows of no description, and the note must not offer the
        // Encoding setting. An empty setting with a path is a different case: the setting is then
        // offered as a way out.
        if (!c.description.empty()) choice.setDescription(c.setting, c.description);
        choice.setInput(c.mark, "in.csv");
        // The note is asked of the class and not of this object, and it tells what the last
        // apply() decided. Without this call it would describe an earlier row.
        static_cast<void>(choice.apply());
        EXPECT_EQ(EncodingChoice::valueNote(c.direction), c.note);
    }
}

// Starts from UTF-8, so that choosing WINDOWS-1252 is a real change. Strict means that a byte or
// character without a counterpart is reported to the caller instead of being replaced by a similar
// one.
TEST_F(LegacyEncoding, AChosenEncodingConvertsStrictlyBothWays) {
    startIn("C.UTF-8");
    ASSERT_EQ(CodePage::use("WINDOWS-1252"), CodePage::Use::Changed);
    std::string utf8;
    // Byte 0x80 is the euro sign U+20AC, 0x84 the low quotation mark U+201E and 0x93 the mark
    // U+201C. Each becomes three bytes of UTF-8, while the space and the x stay as they are.
    ASSERT_TRUE(CodePage::appendUtf8("\x80 \x84x\x93", utf8));
    EXPECT_EQ(utf8, "\xE2\x82\xAC \xE2\x80\x9Ex\xE2\x80\x9C");
    // 0x81 is no character of Windows-1252.
    std::string rest;
    // The valid letter in front does not save the call: one bad byte makes the whole conversion
    // report failure.
    EXPECT_FALSE(CodePage::appendUtf8("a\x81", rest));
    char buffer[8];
    std::size_t length = 0;
    EXPECT_EQ(CodePage::toLocal("\xE2\x82\xAC", buffer, sizeof buffer, length), CodePage::Result::Ok);
    // The text is taken by its length, as the three bytes of the euro sign come back as one byte.
    EXPECT_EQ(std::string(buffer, length), "\x80");
    // These two bytes are U+0100, an A with a macron, for which Windows-1252 has no byte. The
    // answer is Unconvertible and not a plain A.
    EXPECT_EQ(CodePage::toLocal("\xC4\x80", buffer, sizeof buffer, length), CodePage::Result::Unconvertible);
    EXPECT_FALSE(CodePage::isUtf8());

    // US-ASCII chosen by name is ASCII, not the ISO-8859-1 of the C locale.
    ASSERT_EQ(CodePage::use("US-ASCII"), CodePage::Use::Changed);
    std::string ascii;
    // 0xE9 is an e with an acute accent in ISO-8859-1 but lies beyond ASCII's last byte, 0x7F, so
    // the result tells the two encodings apart.
    EXPECT_FALSE(CodePage::appendUtf8("caf\xE9", ascii));
}

}  // namespace
