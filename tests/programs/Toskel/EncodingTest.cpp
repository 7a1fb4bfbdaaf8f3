// SPDX-License-Identifier: Apache-2.0
// Toskel's encoding: the same document written under no locale at all (env -i) and a
// UTF-8 shell, with and without an Encoding setting and TAVENCODING; the flat file byte
// for byte. Widths count bytes of the encoding, and a value is cut on a character
// boundary in UTF-8 however UTF-8 was chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::onlyEnvironment;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

using Variables = std::map<std::string, std::string>;

std::string description(const std::string& encoding) {
    return description_xml::document(
        "FlatFileDescription",
        description_xml::encoding(encoding) +
            "<RecordFormat><Terminated RecordTerminator=\"U\"/></RecordFormat><TagInfo Offset=\"0\" Length=\"3\"/>"
            "<Grammar ElementName=\"Artists\" TagValue=\"ART\">" +
            description_xml::record(
                "Artist", "ART",
                description_xml::field(1, 3, 6, "Name", "DataType=\"AN\" FillCharacter=\" \" Truncatable=\"true\"")) +
            "</Grammar>",
        description_xml::descriptionSchema());
}

std::string document(const std::string& name) {
    return "<Artists><Artist><Name>" + name + "</Name></Artist></Artists>\n";
}

const std::string kBjork = "Bj\xC3\xB6rk";
const std::string kGudrun = "Gu\xC3\xB0r\xC3\xBAn";  // eight bytes of UTF-8, six of ISO-8859-1

const Variables kNoLocale = {};
const Variables kUtf8Shell = {{"LANG", "C.UTF-8"}};

struct Case {
    const char* what;
    std::string name;
    std::string encoding;  // the description's Encoding setting; empty for none
    Variables environment;
    std::string flat;
};

TEST(ToskelEncoding, TheSameDocumentIsWrittenAlikeWhereverItRuns) {
    const std::vector<Case> cases = {
        {"no setting, no locale: ISO-8859-1", kBjork, "", kNoLocale, "ARTBj\xF6rk \n"},
        {"no setting, UTF-8 shell", kBjork, "", kUtf8Shell, "ARTBj\xC3\xB6rk\n"},
        {"setting UTF-8, no locale", kBjork, "UTF-8", kNoLocale, "ARTBj\xC3\xB6rk\n"},
        {"setting ISO-8859-1, UTF-8 shell", kBjork, "ISO-8859-1", kUtf8Shell, "ARTBj\xF6rk \n"},
        // Cut before the character that does not fit whole, then filled.
        {"cut, setting UTF-8, no locale", kGudrun, "UTF-8", kNoLocale, "ARTGu\xC3\xB0r \n"},
        {"cut, UTF-8 shell", kGudrun, "", kUtf8Shell, "ARTGu\xC3\xB0r \n"},
        {"TAVENCODING ISO-8859-1, UTF-8 shell",
         kGudrun,
         "",
         {{"TAVENCODING", "ISO-8859-1"}, {"LANG", "C.UTF-8"}},
         "ARTGu\xF0r\xFAn\n"},
        {"setting WINDOWS-1250", "Dvo\xC5\x99\xC3\xA1k", "WINDOWS-1250", kUtf8Shell, "ARTDvo\xF8\xE1k\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "in");
        writeFile(dir / "in/a.xml", document(c.name));
        writeFile(dir / "d.xml", description(c.encoding));
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in", dir / "out.dat", dir / "d.xml"},
                                                        onlyEnvironment(c.environment));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readFile(dir / "out.dat"), c.flat);
    }
}

}  // namespace
