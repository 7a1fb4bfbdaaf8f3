// SPDX-License-Identifier: Apache-2.0
// Quorrel's encoding: a spreadsheet's UTF-8 export with its byte-order mark gives the
// same document under no locale at all (env -i) as in a UTF-8 shell; TAVENCODING names
// the encoding of a file without a mark, and may not contradict one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// Runs the converter once for each case in a table, with a fresh directory and an environment
// built from that case's variables. A case that should succeed is checked for its row count and
// its whole document, one that should fail for its whole error text and for leaving no document.
// The three byte strings here spell the same two records in different encodings, so one expected
// document serves every case that succeeds.
const std::string kExport = "\xEF\xBB\xBFName,City\r\nBj\xC3\xB6rk,Reykjav\xC3\xADk\r\n";
const std::string kUtf8 = "Name,City\r\nBj\xC3\xB6rk,Reykjav\xC3\xADk\r\n";
// In ISO-8859-1 the two accented letters are the single bytes F6 and ED, where UTF-8 takes C3 B6
// and C3 AD. F6 can occur nowhere in UTF-8, so reading this text as UTF-8 has to fail.
const std::string kLatin1 = "Name,City\r\nBj\xF6rk,Reykjav\xEDk\r\n";

// The root carries no schema attributes because the runs pass -o, so the value of TAVSCHEMAS
// cannot show up here.
const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CSVFile><Row><Column01>Name</Column01><Column02>City</Column02></Row>"
    "<Row><Column01>Bj\xC3\xB6rk</Column01><Column02>Reykjav\xC3\xADk</Column02></Row></CSVFile>\n";

struct Case {
    const char* what;
    std::string input;
    Variables environment;  // besides TAVSCHEMAS
    std::string err;        // standard error of a failed run ({in} the input's path); empty: kDocument
};

TEST(QuorrelEncoding, TheSameFileConvertsAlikeWhereverItRuns) {
    // Stops just before the offset, so that each case adds its own. The header "Name,City" with CR
    // LF takes 9 + 2 = 11 bytes, which puts record 2 at offset 11; a three-byte mark in front
    // makes it 14. The value is quoted with its raw F6 byte, as it stood in the input.
    const std::string notUtf8 =
        "COM Error\nCode = 80070459\n"
        "Message = No mapping for the Unicode character exists in the target multi-byte code page.\n"
        "Source = XML DOM\n"
        "Description = The value 'Bj\xF6rk' of element <Column01> is not valid text in the code page UTF-8\n"
        "Location - {in}, record 2 at byte offset ";
    // Together the cases fix which source of the encoding wins. A mark beats the locale,
    // TAVENCODING beats the locale too, and a mark and TAVENCODING have to agree. With none of
    // these and no UTF-8 locale, the bytes are read as Latin-1.
    const std::vector<Case> cases = {
        {"export, no locale", kExport, {}, ""},
        {"export, C locale", kExport, {{"LC_ALL", "C"}}, ""},
        {"export, UTF-8 shell", kExport, {{"LANG", "C.UTF-8"}}, ""},
        {"export, TAVENCODING UTF-8", kExport, {{"TAVENCODING", "UTF-8"}}, ""},
        {"UTF-8, TAVENCODING, no locale", kUtf8, {{"TAVENCODING", "UTF-8"}}, ""},
        {"Latin-1, no locale", kLatin1, {}, ""},
        {"Latin-1, TAVENCODING, UTF-8 shell", kLatin1, {{"TAVENCODING", "ISO-8859-1"}, {"LANG", "C.UTF-8"}}, ""},
        // A value the encoding cannot hold: the Location line names the encoding, what
        // chose it (the locale is named) and how to choose another.
        {"Latin-1, UTF-8 shell",
         kLatin1,
         {{"LANG", "C.UTF-8"}},
         notUtf8 + "11; the input is read as UTF-8, from the locale C.UTF-8; fix: name the encoding the input is in "
                   "(ISO-8859-1, WINDOWS-1252, UTF-8, ...) with TAVENCODING, or choose another locale with LC_ALL\n"
                   "Abnormal Termination\n"},
        {"a mark, then Latin-1",
         "\xEF\xBB\xBF" + kLatin1,
         {},
         notUtf8 + "14; the input is read as UTF-8, from the input's UTF-8 byte-order mark (which comes before the "
                   "locale C); fix: the input is not UTF-8 throughout: convert it to UTF-8 (iconv -t UTF-8), or "
                   "remove the mark and name the encoding it is in\nAbnormal Termination\n"},
        {"export, TAVENCODING ISO-8859-1",
         kExport,
         {{"TAVENCODING", "ISO-8859-1"}},
         "Error - The input {in} begins with a UTF-8 byte-order mark, but TAVENCODING names the encoding "
         "ISO-8859-1\nAbnormal Termination\n"},
        {"TAVENCODING UTF-16LE",
         kUtf8,
         {{"TAVENCODING", "UTF-16LE"}},
         "Error - The encoding UTF-16LE (TAVENCODING) cannot be used: it takes more than one byte for every "
         "character, as UTF-16 and UTF-32 do; delimiters and terminators are found by their bytes, so the encoding "
         "must keep ASCII's bytes (UTF-8, ISO-8859-1 to -15, WINDOWS-1250 to -1258 and the like)\n"
         "Abnormal Termination\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so an out.xml from an earlier success cannot upset the
        // check that a failed run leaves none.
        TempDir dir;
        writeFile(dir / "in.csv", c.input);
        Variables variables = c.environment;
        // Set for the failing cases as well: without it the run would stop before it looked at any
        // encoding.
        variables["TAVSCHEMAS"] = "/schemas/";
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in.csv", dir / "out.xml", "-o"},
                                                        onlyEnvironment(variables));
        if (c.err.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out, "Number of CSV rows read: 2\n");
            EXPECT_EQ(readFile(dir / "out.xml"), kDocument);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        // The input path differs from run to run, so {in} is filled in only here.
        EXPECT_EQ(r.err, replaceMarks(c.err, {{"{in}", dir / "in.csv"}}));
        EXPECT_FALSE(fs::exists(dir / "out.xml"));
    }
}

}  // namespace
