// SPDX-License-Identifier: Apache-2.0
// Sember's encoding: the same document written under no locale at all (env -i), the C
// locale and a UTF-8 shell, with and without an Encoding setting and TAVENCODING; the
// CSV file byte for byte, or the failure that names the element, its place and the
// encoding.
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

// Two columns written as they are, with the Encoding setting `encoding` (none when
// empty) first.
std::string description(const std::string& encoding) {
    return description_xml::csvDescription(
        {.encoding = encoding,
         .terminator = "W",
         .columns =
             "<ColumnDescription FieldNumber=\"1\" ElementName=\"Name\" DataType=\"AN\" DelimitText=\"false\"/>"
             "<ColumnDescription FieldNumber=\"2\" ElementName=\"City\" DataType=\"AN\" DelimitText=\"false\"/>"});
}

std::string document(const std::string& name, const std::string& city) {
    return "<Root>\n<Row><Name>" + name + "</Name><City>" + city + "</City></Row></Root>\n";
}

const std::string kBjork = document("Bj\xC3\xB6rk", "Reykjav\xC3\xADk");
// Quotation marks and the euro sign: in Windows-1252, not in ISO-8859-1.
const std::string kQuoted = document(
    "\xE2\x80\x9E"
    "Bj\xC3\xB6rk\xE2\x80\x9C",
    "\xE2\x82\xAC 5");
const std::string kEuro = document("Bj\xC3\xB6rk", "\xE2\x82\xAC 5");

const std::string kLatin1Line = "Bj\xF6rk,Reykjav\xEDk\r\n";
const std::string kUtf8Line = "Bj\xC3\xB6rk,Reykjav\xC3\xADk\r\n";

const Variables kNoLocale = {};
const Variables kUtf8Shell = {{"LANG", "C.UTF-8"}};

struct Case {
    const char* what;
    std::string document;
    std::string encoding;  // the description's Encoding setting; empty for none
    Variables environment;
    std::string csv;  // the output file when the run succeeds
    std::string err;  // standard error of a failed run; {doc} and {d} stand for the paths
};

TEST(SemberEncoding, TheSameDocumentIsWrittenAlikeWhereverItRuns) {
    const std::vector<Case> cases = {
        {"no setting, no locale: ISO-8859-1", kBjork, "", kNoLocale, kLatin1Line, ""},
        {"no setting, UTF-8 shell", kBjork, "", kUtf8Shell, kUtf8Line, ""},
        {"setting UTF-8, no locale", kBjork, "UTF-8", kNoLocale, kUtf8Line, ""},
        {"setting ISO-8859-1, UTF-8 shell", kBjork, "ISO-8859-1", kUtf8Shell, kLatin1Line, ""},
        {"TAVENCODING UTF-8, no locale", kBjork, "", {{"TAVENCODING", "UTF-8"}}, kUtf8Line, ""},
        {"setting before TAVENCODING",
         kBjork,
         "ISO-8859-1",
         {{"TAVENCODING", "UTF-8"}, {"LANG", "C.UTF-8"}},
         kLatin1Line,
         ""},
        {"setting WINDOWS-1252", kQuoted, "WINDOWS-1252", kUtf8Shell,
         "\x84"
         "Bj\xF6rk\x93,\x80 5\r\n",
         ""},
        {"setting ISO-8859-15", kEuro, "ISO-8859-15", kNoLocale, "Bj\xF6rk,\xA4 5\r\n", ""},
        {"setting ISO-8859-1 and a euro sign", kEuro, "ISO-8859-1", kUtf8Shell, "",
         "Error - Text of element City cannot be converted to the code page ISO-8859-1\nLocation - {doc}, line 2; the "
         "output is written in ISO-8859-1, from the Encoding setting of {d} (which comes before TAVENCODING and the "
         "locale C.UTF-8); fix: change that setting to an encoding that holds the character (UTF-8 holds every "
         "one)\n"},
        {"TAVENCODING US-ASCII and a letter beyond it",
         kBjork,
         "",
         {{"TAVENCODING", "US-ASCII"}},
         "",
         "Error - Text of element Name cannot be converted to the code page US-ASCII\nLocation - {doc}, line 2; the "
         "output is written in US-ASCII, from TAVENCODING (which comes before the locale C); fix: set TAVENCODING to "
         "an encoding that holds the character (UTF-8 holds every one), or name it with <Encoding value=\"...\"/> in "
         "the description\n"},
        {"TAVENCODING UTF-16",
         kBjork,
         "",
         {{"TAVENCODING", "UTF-16"}},
         "",
         "Error - The encoding UTF-16 (TAVENCODING) cannot be used: it takes more than one byte for every character, "
         "as UTF-16 and UTF-32 do; delimiters and terminators are found by their bytes, so the encoding must keep "
         "ASCII's bytes (UTF-8, ISO-8859-1 to -15, WINDOWS-1250 to -1258 and the like)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "in");
        writeFile(dir / "in/a.xml", c.document);
        writeFile(dir / "d.xml", description(c.encoding));
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in", dir / "out.csv", dir / "d.xml"},
                                                        onlyEnvironment(c.environment));
        if (!c.csv.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(readFile(dir / "out.csv"), c.csv);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, replaceMarks(c.err, {{"{doc}", dir / "in/a.xml"}, {"{d}", dir / "d.xml"}}));
    }
}

}  // namespace
