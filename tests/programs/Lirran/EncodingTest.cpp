// SPDX-License-Identifier: Apache-2.0
// Lirran's encoding: the same flat file under no locale at all (env -i) and a UTF-8
// shell, with and without an Encoding setting, TAVENCODING and a byte-order mark. The
// tag of the description is not ASCII, so the description's own texts must be in the
// encoding the file turns out to have.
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
using testing_support::replaceMarks;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

using Variables = std::map<std::string, std::string>;

const std::string kTerminated = "<Terminated RecordTerminator=\"U\"/>";
const std::string kFixed = "<Fixed Length=\"12\"/>";

// Records tagged "Ä1" in bytes 0-2 (two characters in UTF-8 and ISO-8859-1 alike, with a
// blank after them in ISO-8859-1), the name in bytes 3-11.
std::string description(const std::string& format, const std::string& encodingName) {
    using namespace description_xml;
    const std::string tag = std::string("\xC3\x84") + "1";  // the hex escape ends before the 1
    return document("FlatFileDescription",
                    encoding(encodingName) + "<RecordFormat>" + format +
                        "</RecordFormat><TagInfo Offset=\"0\" Length=\"3\"/>" +
                        grammar("Artists", tag, record("Artist", tag, field(1, 3, 9, "Name", "DataType=\"AN\""))),
                    descriptionSchema());
}

const std::string kMark = "\xEF\xBB\xBF";
const std::string kUtf8 =
    "\xC3\x84"
    "1Bj\xC3\xB6rk\n";
const std::string kLatin1 =
    "\xC4"
    "1 Bj\xF6rk\n";
const std::string kUtf8Fixed =
    "\xC3\x84"
    "1Bj\xC3\xB6rk   ";

const std::string kBjork =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Artists><Artist><Name>Bj\xC3\xB6rk</Name></Artist></Artists>\n";

const Variables kNoLocale = {};
const Variables kUtf8Shell = {{"LANG", "C.UTF-8"}};

struct Case {
    const char* what;
    std::string format;
    std::string input;
    std::string encoding;  // the description's Encoding setting; empty for none
    Variables environment;
    std::string err;  // standard error of a failed run ({in} the input's path); empty: Artists001.xml is kBjork
};

TEST(LirranEncoding, TheSameFileConvertsAlikeWhereverItRuns) {
    const std::vector<Case> cases = {
        // The mark means UTF-8: the tag of the description is taken in UTF-8 too.
        {"mark, no locale", kTerminated, kMark + kUtf8, "", kNoLocale, ""},
        {"mark, UTF-8 shell", kTerminated, kMark + kUtf8, "", kUtf8Shell, ""},
        {"mark, fixed records, no locale", kFixed, kMark + kUtf8Fixed, "", kNoLocale, ""},
        {"UTF-8, setting, no locale", kTerminated, kUtf8, "UTF-8", kNoLocale, ""},
        {"UTF-8, TAVENCODING, no locale", kTerminated, kUtf8, "", {{"TAVENCODING", "UTF-8"}}, ""},
        {"UTF-8, UTF-8 shell", kTerminated, kUtf8, "", kUtf8Shell, ""},
        {"Latin-1, setting, UTF-8 shell", kTerminated, kLatin1, "ISO-8859-1", kUtf8Shell, ""},
        {"Latin-1, no locale", kTerminated, kLatin1, "", kNoLocale, ""},
        // Without mark or setting, no locale means ISO-8859-1: the UTF-8 tag is another, and
        // the Location line says in which encoding the input was read.
        {"UTF-8, no locale", kTerminated, kUtf8, "", kNoLocale,
         "\xC3\x84"
         "1 record tag is unknown, not in the specified sequence, or not the specified header record tag of \xC4"
         "1\nLocation - {in}, record 1 at byte offset 0; a tag holds characters beyond ASCII; the input is read as "
         "ISO-8859-1, from the locale C; fix: name the encoding the input is in (ISO-8859-1, WINDOWS-1252, UTF-8, "
         "...) with <Encoding value=\"...\"/> in the description or with TAVENCODING, or choose another locale with "
         "LC_ALL\n"},
        {"mark, setting WINDOWS-1252", kTerminated, kMark + kUtf8, "WINDOWS-1252", kNoLocale,
         "Error - The input {in} begins with a UTF-8 byte-order mark, but the Encoding setting of {d} names the "
         "encoding WINDOWS-1252\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "out");
        writeFile(dir / "in.dat", c.input);
        writeFile(dir / "d.xml", description(c.format, c.encoding));
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in.dat", dir / "out", dir / "d.xml"},
                                                        onlyEnvironment(c.environment));
        if (c.err.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(readFile(dir / "out/Artists001.xml"), kBjork);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, replaceMarks(c.err, {{"{in}", dir / "in.dat"}, {"{d}", dir / "d.xml"}}));
        EXPECT_FALSE(fs::exists(dir / "out/Artists001.xml"));
    }
}

}  // namespace
