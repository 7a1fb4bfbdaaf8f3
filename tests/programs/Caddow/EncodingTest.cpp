// SPDX-License-Identifier: Apache-2.0
// Caddow's encoding: the same CSV file under no locale at all (a scheduler, env -i),
// the C locale and a UTF-8 shell, with and without an Encoding setting, TAVENCODING and
// a byte-order mark; the document it gives, byte for byte, or the failure.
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

// A description of two columns after one header line, with the Encoding setting
// `encoding` (none when empty) first.
std::string description(const std::string& encoding) {
    return description_xml::csvDescription(
        {.encoding = encoding,
         .terminator = "W",
         .headerRecords = "1",
         .columns = "<ColumnDescription FieldNumber=\"1\" ElementName=\"Name\" DataType=\"AN\"/>"
                    "<ColumnDescription FieldNumber=\"2\" ElementName=\"City\" DataType=\"AN\"/>"});
}

// What a spreadsheet exports as "CSV UTF-8": a byte-order mark, then UTF-8.
const std::string kExport = "\xEF\xBB\xBFName,City\r\nBj\xC3\xB6rk,Reykjav\xC3\xADk\r\n";
const std::string kUtf8 = "Name,City\r\nBj\xC3\xB6rk,Reykjav\xC3\xADk\r\n";
const std::string kLatin1 = "Name,City\r\nBj\xF6rk,Reykjav\xEDk\r\n";
// Windows-1252 puts quotation marks and the euro sign where ISO-8859-1 has controls.
const std::string kWindows1252 =
    "Name,City\r\n\x84"
    "Bj\xF6rk\x93,\x80 5\r\n";

const std::string kBjork =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Root><Row><Name>Bj\xC3\xB6rk</Name><City>Reykjav\xC3\xADk</City></Row></Root>\n";
const std::string kQuotedBjork =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Root><Row><Name>\xE2\x80\x9E"
    "Bj\xC3\xB6rk\xE2\x80\x9C</Name><City>\xE2\x82\xAC 5</City></Row></Root>\n";

const Variables kNoLocale = {};
const Variables kCLocale = {{"LC_ALL", "C"}};
const Variables kUtf8Shell = {{"LANG", "C.UTF-8"}};

Variables with(Variables variables, const std::string& name, const std::string& value) {
    variables[name] = value;
    return variables;
}

constexpr std::string_view kKeepAscii =
    "; delimiters and terminators are found by their bytes, so the encoding must keep ASCII's bytes (UTF-8, "
    "ISO-8859-1 to -15, WINDOWS-1250 to -1258 and the like)";

struct Case {
    const char* what;
    std::string input;
    std::string encoding;  // the description's Encoding setting; empty for none
    Variables environment;
    std::string document;  // Root.xml byte for byte; empty when the run fails
    std::string err;       // standard error of a failed run; {in} and {d} stand for the paths
};

TEST(CaddowEncoding, TheSameFileConvertsAlikeWhereverItRuns) {
    // The report of record 2 at byte `offset`, whose Location line goes on with `from`.
    const auto notUtf8At = [](int offset, const std::string& from) {
        return "COM Error\nCode = 80070459\n"
               "Message = No mapping for the Unicode character exists in the target multi-byte code page.\n"
               "Source = XML DOM\n"
               "Description = The value 'Bj\xF6rk' of element <Name> is not valid text in the code page UTF-8\n"
               "Location - {in}, record 2 at byte offset " +
               std::to_string(offset) + "; the input is read as UTF-8, from " + from + "\n";
    };
    const std::string otherEncoding = "the encoding the input is in (ISO-8859-1, WINDOWS-1252, UTF-8, ...)";
    const std::vector<Case> cases = {
        // The byte-order mark means UTF-8 when nothing else names the encoding.
        {"export, no locale", kExport, "", kNoLocale, kBjork, ""},
        {"export, C locale", kExport, "", kCLocale, kBjork, ""},
        {"export, UTF-8 shell", kExport, "", kUtf8Shell, kBjork, ""},
        {"export, setting UTF-8", kExport, "UTF-8", kNoLocale, kBjork, ""},
        {"export, setting utf8 and TAVENCODING", kExport, "utf8", with(kNoLocale, "TAVENCODING", "ISO-8859-1"), kBjork,
         ""},
        {"export, TAVENCODING UTF-8", kExport, "", with(kNoLocale, "TAVENCODING", "UTF-8"), kBjork, ""},
        // Without a mark the setting says it; then the locale does, as before.
        {"UTF-8, setting, no locale", kUtf8, "UTF-8", kNoLocale, kBjork, ""},
        {"UTF-8, TAVENCODING, no locale", kUtf8, "", with(kNoLocale, "TAVENCODING", "UTF-8"), kBjork, ""},
        {"UTF-8, UTF-8 shell", kUtf8, "", kUtf8Shell, kBjork, ""},
        {"Latin-1, setting, no locale", kLatin1, "ISO-8859-1", kNoLocale, kBjork, ""},
        {"Latin-1, setting, UTF-8 shell", kLatin1, "ISO-8859-1", kUtf8Shell, kBjork, ""},
        {"Latin-1, setting before TAVENCODING", kLatin1, "ISO-8859-1", with(kUtf8Shell, "TAVENCODING", "UTF-8"), kBjork,
         ""},
        {"Latin-1, TAVENCODING before the locale", kLatin1, "", with(kUtf8Shell, "TAVENCODING", "latin1"), kBjork, ""},
        {"Latin-1, C locale", kLatin1, "", kCLocale, kBjork, ""},
        {"Windows-1252, setting", kWindows1252, "WINDOWS-1252", kUtf8Shell, kQuotedBjork, ""},
        {"Windows-1252, TAVENCODING CP1252", kWindows1252, "", with(kNoLocale, "TAVENCODING", "CP1252"), kQuotedBjork,
         ""},
        // A value the encoding cannot hold names the field, the place and the encoding, what
        // chose it (the locale is named) and how to choose another.
        {"Latin-1, UTF-8 shell", kLatin1, "", kUtf8Shell, "",
         notUtf8At(11, "the locale C.UTF-8; fix: name " + otherEncoding +
                           " with <Encoding value=\"...\"/> in the description or with TAVENCODING, or choose "
                           "another locale with LC_ALL")},
        {"Latin-1, setting UTF-8", kLatin1, "UTF-8", kCLocale, "",
         notUtf8At(11,
                   "the Encoding setting of {d} (which comes before TAVENCODING and the locale C); fix: change "
                   "that setting to " +
                       otherEncoding)},
        {"Latin-1, TAVENCODING UTF-8", kLatin1, "", with(kCLocale, "TAVENCODING", "UTF-8"), "",
         notUtf8At(11, "TAVENCODING (which comes before the locale C); fix: set TAVENCODING to " + otherEncoding +
                           ", or name it with <Encoding value=\"...\"/> in the description")},
        {"a mark, then Latin-1", "\xEF\xBB\xBF" + kLatin1, "", kUtf8Shell, "",
         notUtf8At(14,
                   "the input's UTF-8 byte-order mark (which comes before the locale C.UTF-8); fix: the input is "
                   "not UTF-8 throughout: convert it to UTF-8 (iconv -t UTF-8), or remove the mark and name the "
                   "encoding it is in")},
        // A mark at the start contradicts a setting of another encoding.
        {"export, setting ISO-8859-1", kExport, "ISO-8859-1", kUtf8Shell, "",
         "Error - The input {in} begins with a UTF-8 byte-order mark, but the Encoding setting of {d} names the "
         "encoding ISO-8859-1\n"},
        {"export, TAVENCODING WINDOWS-1252", kExport, "", with(kNoLocale, "TAVENCODING", "WINDOWS-1252"), "",
         "Error - The input {in} begins with a UTF-8 byte-order mark, but TAVENCODING names the encoding "
         "WINDOWS-1252\n"},
        // Encodings whose bytes are not ASCII's are refused, saying why.
        {"setting UTF-16", kUtf8, "UTF-16", kNoLocale, "",
         "Error - The encoding UTF-16 (the Encoding setting of {d}) cannot be used: it takes more than one byte for "
         "every character, as UTF-16 and UTF-32 do" +
             std::string(kKeepAscii) + "\n"},
        {"TAVENCODING UTF-32LE", kUtf8, "", with(kNoLocale, "TAVENCODING", "UTF-32LE"), "",
         "Error - The encoding UTF-32LE (TAVENCODING) cannot be used: it takes more than one byte for every "
         "character, as UTF-16 and UTF-32 do" +
             std::string(kKeepAscii) + "\n"},
        {"TAVENCODING EBCDIC, even after a setting", kLatin1, "ISO-8859-1", with(kNoLocale, "TAVENCODING", "EBCDIC-US"),
         "",
         "Error - The encoding EBCDIC-US (TAVENCODING) cannot be used: it puts the characters of ASCII at other "
         "bytes, as EBCDIC does" +
             std::string(kKeepAscii) + "\n"},
        {"setting IBM037", kLatin1, "IBM037", kNoLocale, "",
         "Error - The encoding IBM037 (the Encoding setting of {d}) cannot be used: it puts the characters of ASCII "
         "at other bytes, as EBCDIC does" +
             std::string(kKeepAscii) + "\n"},
        {"setting SHIFT_JIS", kUtf8, "SHIFT_JIS", kNoLocale, "",
         "Error - The encoding SHIFT_JIS (the Encoding setting of {d}) cannot be used: it writes other characters "
         "with bytes of ASCII, as Shift_JIS, Big5, GB18030, UTF-7 and ISO-2022 do" +
             std::string(kKeepAscii) + "\n"},
        {"TAVENCODING with an option", kUtf8, "", with(kNoLocale, "TAVENCODING", "UTF-8//IGNORE"), "",
         "Error - The encoding UTF-8//IGNORE (TAVENCODING) cannot be used: it is not the name of an encoding "
         "(letters, digits and - _ . : only, without options such as //TRANSLIT)\n"},
        {"setting unknown to iconv", kUtf8, "NO-SUCH-CODE", kNoLocale, "",
         "Error - The encoding NO-SUCH-CODE (the Encoding setting of {d}) cannot be used: iconv knows no such "
         "encoding (iconv -l lists the names it knows)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "out");
        writeFile(dir / "in.csv", c.input);
        writeFile(dir / "d.xml", description(c.encoding));
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in.csv", dir / "out", dir / "d.xml"},
                                                        onlyEnvironment(c.environment));
        if (!c.document.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(readFile(dir / "out/Root.xml"), c.document);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, replaceMarks(c.err, {{"{in}", dir / "in.csv"}, {"{d}", dir / "d.xml"}}));
        EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "Abnormal Termination\n");
        EXPECT_FALSE(fs::exists(dir / "out/Root.xml"));
    }
}

}  // namespace
