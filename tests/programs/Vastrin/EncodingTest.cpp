// SPDX-License-Identifier: Apache-2.0
// Vastrin's encoding: the envelope is ASCII, and each transaction set's values are in the
// encoding of its own description. One interchange holds two groups whose descriptions
// name different encodings; it converts alike under no locale at all (env -i) and in a
// UTF-8 shell.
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
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::writeFile;

using Variables = std::map<std::string, std::string>;

// The fixture description, with an Encoding setting when `encoding` is not empty.
std::string description(const std::string& encoding) {
    const std::string anchor = "<SchemaLocationURL value=\"../TS850.xsd\"/>";
    return description_xml::descriptionFile(std::string(FIXTURE_DIR) + "/ACME-PO-850-004010.xml",
                                            {{anchor, anchor + description_xml::encoding(encoding)}});
}

// A group of one purchase order from `sender` whose BEG03 is `number`.
std::string group(const std::string& sender, const std::string& control, const std::string& number) {
    return "GS*PO*" + sender + "*BUYER*20240314*0915*" + control + "*X*004010~\nST*850*0001~\nBEG*00*SA*" + number +
           "**20240314~\nCTT*1~\nSE*4*0001~\nGE*1*" + control + "~\n";
}

std::string interchange(const std::string& before, const std::string& groups) {
    return "ISA*00*          *00*          *ZZ*ACME           *ZZ*BUYER          *240314*0915*U*00401*000000001*0*T*>~"
           "\n" +
           before + groups + "IEA*2*000000001~\n";
}

const std::string kLatin1 = "Bj\xF6rk";
const std::string kUtf8 = "Bj\xC3\xB6rk";
const std::string kOrder =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<TS850 xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"../TS850.xsd\">"
    "<BEG><BEG01>00</BEG01><BEG02>SA</BEG02><BEG03>Bj\xC3\xB6rk</BEG03><BEG05>2024-03-14</BEG05></BEG>"
    "<CTT><CTT01>1</CTT01></CTT></TS850>\n";

const Variables kNoLocale = {};
const Variables kUtf8Shell = {{"LANG", "C.UTF-8"}};

struct Case {
    const char* what;
    std::string input;
    std::string acmeEncoding;   // the Encoding setting of ACME's description
    std::string otherEncoding;  // and of OTHER's
    Variables environment;
    std::string err;  // standard error of a failed run ({in}, {desc}); empty: both orders are kOrder
};

TEST(VastrinEncoding, EachTransactionSetIsInTheEncodingOfItsDescription) {
    const std::string mixed = interchange("", group("ACME", "1001", kLatin1) + group("OTHER", "1002", kUtf8));
    const std::string marked =
        "\xEF\xBB\xBF" + interchange("", group("ACME", "1001", kUtf8) + group("OTHER", "1002", kUtf8));
    const std::vector<Case> cases = {
        {"own encodings, no locale", mixed, "ISO-8859-1", "UTF-8", kNoLocale, ""},
        {"own encodings, UTF-8 shell", mixed, "ISO-8859-1", "UTF-8", kUtf8Shell, ""},
        {"a setting, then TAVENCODING", mixed, "latin1", "", {{"TAVENCODING", "UTF-8"}}, ""},
        {"a setting, then the locale", mixed, "ISO-8859-1", "", kUtf8Shell, ""},
        {"a mark and no settings, no locale", marked, "", "", kNoLocale, ""},
        {"a mark and a setting of UTF-8", marked, "UTF-8", "", kNoLocale, ""},
        {"a mark and a setting of another encoding", marked, "UTF-8", "WINDOWS-1252", kNoLocale,
         "Error - The input {in} begins with a UTF-8 byte-order mark, but the Encoding setting of "
         "{desc}OTHER-PO-850-004010.xml names the encoding WINDOWS-1252\n"
         "Location - {in}, segment 9 at byte offset 273\n"},
        {"the envelope is ASCII", interchange("TA1*000000001*240314*0915*A*0\xC3\xB6\n~\n", ""), "", "", kUtf8Shell,
         "Error - Value of TA105 is not ASCII, as every value of the envelope must be: 0\xC3\xB6\\x0A\n"
         "Location - {in}, segment 2 at byte offset 107\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "in.x12", c.input);
        fs::create_directory(dir / "desc");
        writeFile(dir / "desc/ACME-PO-850-004010.xml", description(c.acmeEncoding));
        writeFile(dir / "desc/OTHER-PO-850-004010.xml", description(c.otherEncoding));
        fs::create_directory(dir / "out");
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in.x12", dir / "out", dir / "desc/"},
                                                        onlyEnvironment(c.environment));
        if (c.err.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(readFile(dir / "out/ACMEPO/TS8500001.xml"), kOrder);
            EXPECT_EQ(readFile(dir / "out/OTHERPO/TS8500001.xml"), kOrder);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, replaceMarks(c.err, {{"{in}", dir / "in.x12"}, {"{desc}", dir / "desc/"}}));
    }
}

}  // namespace
