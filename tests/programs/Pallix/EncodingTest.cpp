// SPDX-License-Identifier: Apache-2.0
// Pallix's encoding: TAVENCODING names the encoding of the CSV file it writes, before
// the locale; the same document gives the same bytes under no locale at all (env -i)
// and in a UTF-8 shell once it is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using testing_support::onlyEnvironment;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

using Variables = std::map<std::string, std::string>;

const std::string kDocument =
    "<CSVFile><Row><Column01>Bj\xC3\xB6rk</Column01><Column02>\xE2\x82\xAC 5</Column02></Row></CSVFile>";

struct Case {
    const char* what;
    Variables environment;
    std::string csv;  // the output file when the run succeeds
    std::string err;  // standard error of a failed run ({doc} the document's path)
    // A run that fails on a value has opened its output, and left it without the row.
    bool failsOnAValue = false;
};

TEST(PallixEncoding, TavencodingNamesTheEncodingOfTheCsvFile) {
    const std::string noEuro =
        "COM Error\nCode = 80070459\n"
        "Message = No mapping for the Unicode character exists in the target multi-byte code page.\n"
        "Source = CSVRowWriter::writeRow\n"
        "Description = The value '\xE2\x82\xAC 5' of element <Column02> ({doc} line 1) cannot be written in the "
        "code page ISO-8859-1\n"
        "Location - {doc}, line 1; the output is written in ISO-8859-1, from ";
    const std::vector<Case> cases = {
        {"UTF-8 shell", {{"LANG", "C.UTF-8"}}, "\"Bj\xC3\xB6rk\",\"\xE2\x82\xAC 5\"\r\n", ""},
        {"TAVENCODING UTF-8, no locale", {{"TAVENCODING", "UTF-8"}}, "\"Bj\xC3\xB6rk\",\"\xE2\x82\xAC 5\"\r\n", ""},
        {"TAVENCODING WINDOWS-1252, UTF-8 shell",
         {{"TAVENCODING", "WINDOWS-1252"}, {"LANG", "C.UTF-8"}},
         "\"Bj\xF6rk\",\"\x80 5\"\r\n",
         ""},
        {"TAVENCODING ISO-8859-15, no locale", {{"TAVENCODING", "ISO-8859-15"}}, "\"Bj\xF6rk\",\"\xA4 5\"\r\n", ""},
        // A character the encoding lacks: the Location line names the encoding, what chose
        // it (the locale is named) and how to choose another.
        {"no locale and a euro sign",
         {},
         "",
         noEuro + "the locale C; fix: name an encoding that holds the character (UTF-8 holds every one) with "
                  "TAVENCODING, or choose another locale with LC_ALL\nAbnormal Termination\n",
         true},
        {"TAVENCODING ISO-8859-1 and a euro sign",
         {{"TAVENCODING", "ISO-8859-1"}, {"LANG", "C.UTF-8"}},
         "",
         noEuro + "TAVENCODING (which comes before the locale C.UTF-8); fix: set TAVENCODING to an encoding that "
                  "holds the character (UTF-8 holds every one)\nAbnormal Termination\n",
         true},
        {"TAVENCODING EBCDIC",
         {{"TAVENCODING", "IBM500"}},
         "",
         "Error - The encoding IBM500 (TAVENCODING) cannot be used: it puts the characters of ASCII at other bytes, "
         "as EBCDIC does; delimiters and terminators are found by their bytes, so the encoding must keep ASCII's "
         "bytes (UTF-8, ISO-8859-1 to -15, WINDOWS-1250 to -1258 and the like)\nAbnormal Termination\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "in.xml", kDocument);
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in.xml", dir / "out.csv"},
                                                        onlyEnvironment(c.environment));
        if (!c.csv.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(readFile(dir / "out.csv"), c.csv);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, testing_support::replaceMarks(c.err, {{"{doc}", dir / "in.xml"}}));
        if (c.failsOnAValue)
            EXPECT_EQ(readFile(dir / "out.csv"), "");
        else
            EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
    }
}

}  // namespace
