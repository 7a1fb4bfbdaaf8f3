// SPDX-License-Identifier: Apache-2.0
// The Encoding setting of a description: what the schema takes, the encodings a load
// refuses, and the description's own texts in the encoding it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "descriptions/DescriptionTestSupport.h"
#include "descriptions/FileDescription.h"
#include "io/EncodingChoice.h"
#include "support/DescriptionXml.h"
#include "support/TestSupport.h"
#include "text/CodePage.h"

namespace {

using description_test::attempt;
using description_test::Outcome;
using testing_support::TempDir;
using testing_support::writeFile;

// A flat description whose header tag is "é", with `setting` before its grammar.
std::string description(const std::string& setting) {
    return description_xml::rootStart("FileDescription", description_xml::descriptionSchema()) + setting +
           "<RecordFormat><Terminated RecordTerminator=\"U\"/></RecordFormat><TagInfo Offset=\"0\" Length=\"2\"/>"
           "<Grammar ElementName=\"R\" TagValue=\"\xC3\xA9\"><RecordDescription ElementName=\"A\" "
           "TagValue=\"\xC3\xA9\"><FieldDescription FieldNumber=\"1\" Offset=\"2\" Length=\"3\" ElementName=\"F\" "
           "DataType=\"AN\"/></RecordDescription></Grammar></FileDescription>";
}

std::string encoding(const std::string& name) { return "<Encoding value=\"" + name + "\"/>"; }

TEST(EncodingSetting, AnEncodingThatCannotBeTheLegacySidesFailsTheLoad) {
    struct Case {
        std::string value;
        std::string firstLine;  // of the failure; empty: the description loads
    };
    const std::vector<Case> cases = {
        {"ISO-8859-15", ""},
        {"cp1252", ""},
        {"ISO_8859-1:1987", ""},
        // The schema takes names only.
        {"UTF-8//IGNORE", "Validation Error of {d}"},
        {"", "Validation Error of {d}"},
        {"ISO 8859-1", "Validation Error of {d}"},
        // iconv does not know it, or it does not keep ASCII's bytes.
        {"NO-SUCH-ENCODING",
         "Error - The encoding NO-SUCH-ENCODING (the Encoding setting of {d}) cannot be used: "
         "iconv knows no such encoding (iconv -l lists the names it knows)"},
        {"UTF-16",
         "Error - The encoding UTF-16 (the Encoding setting of {d}) cannot be used: " + CodePage::refusal("UTF-16")},
        {"EBCDIC-US", "Error - The encoding EBCDIC-US (the Encoding setting of {d}) cannot be used: " +
                          CodePage::refusal("EBCDIC-US")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        writeFile(dir / "d.xml", description(encoding(c.value)));
        FileDescription loaded;
        const Outcome outcome = attempt([&] { loaded.load(dir / "d.xml"); });
        std::string expected = c.firstLine;
        if (const std::size_t at = expected.find("{d}"); at != std::string::npos) {
            expected.replace(at, 3, dir / "d.xml");
        }
        EXPECT_EQ(outcome.errorText.substr(0, outcome.errorText.find('\n')), expected);
        if (expected.empty()) {
            EXPECT_EQ(loaded.encoding(), c.value);
        }
    }
}

TEST(EncodingSetting, TheDescriptionsTextsAreInTheEncodingItNames) {
    ::unsetenv("TAVENCODING");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_TRUE(CodePage::initialize());
    TempDir dir;
    writeFile(dir / "latin.xml", description(encoding("ISO-8859-1")));
    writeFile(dir / "none.xml", description(""));
    FileDescription loaded;
    EncodingChoice choice;

    loaded.load(dir / "latin.xml");
    EXPECT_TRUE(loaded.useEncoding(choice));
    EXPECT_EQ(loaded.grammar().tag(), "\xE9");
    EXPECT_EQ(CodePage::name(), "ISO-8859-1");

    // Without a setting the locale's UTF-8 comes back, for the texts too.
    loaded.load(dir / "none.xml");
    EXPECT_TRUE(loaded.useEncoding(choice));
    EXPECT_EQ(loaded.grammar().tag(), "\xC3\xA9");
    EXPECT_EQ(CodePage::name(), "UTF-8");
    EXPECT_FALSE(loaded.useEncoding(choice));

    ::setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(CodePage::initialize());
}

}  // namespace
