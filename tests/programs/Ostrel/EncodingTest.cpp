// SPDX-License-Identifier: Apache-2.0
// Ostrel's encoding: the values of the transaction sets are written in the encoding of
// the description (its setting, TAVENCODING, the locale), the same under no locale at all
// (env -i) as in a UTF-8 shell once it is named; the envelope is ASCII.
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
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::writeFile;

using Variables = std::map<std::string, std::string>;

// The fixture description with an Encoding setting (when not empty) and `from` made `to`.
std::string description(const std::string& encoding, const std::string& from = "", const std::string& to = "") {
    const std::string anchor = "<SchemaLocationURL value=\"../TS850.xsd\"/>";
    std::vector<description_xml::Edit> edits = {{anchor, anchor + description_xml::encoding(encoding)}};
    if (!from.empty()) edits.emplace_back(from, to);
    return description_xml::descriptionFile(std::string(FIXTURE_DIR) + "/ACME-PO-850-004010.xml", edits);
}

const std::string kOrder =
    "<TS850><BEG><BEG01>00</BEG01><BEG02>SA</BEG02><BEG03>Bj\xC3\xB6rk</BEG03><BEG05>2024-03-14</BEG05></BEG>"
    "<CTT><CTT01>1</CTT01></CTT></TS850>";
const std::string kLatin1Set = "ST*850*0001~BEG*00*SA*Bj\xF6rk**20240314~CTT*1~SE*4*0001~";
const std::string kUtf8Set = "ST*850*0001~BEG*00*SA*Bj\xC3\xB6rk**20240314~CTT*1~SE*4*0001~";
const std::string kEmptyControl = "<EDIControl><X12OutboundControl/></EDIControl>";

struct Case {
    const char* what;
    std::string description;
    Variables environment;  // besides TAVHOME
    std::string set;        // the transaction set written, from ST to SE; empty when the run fails
    std::string err;
};

TEST(OstrelEncoding, TheValuesAreInTheEncodingOfTheDescription) {
    const std::vector<Case> cases = {
        {"no setting, no locale: ISO-8859-1", description(""), {}, kLatin1Set, ""},
        {"no setting, UTF-8 shell", description(""), {{"LANG", "C.UTF-8"}}, kUtf8Set, ""},
        {"setting UTF-8, no locale", description("UTF-8"), {}, kUtf8Set, ""},
        {"setting ISO-8859-1, UTF-8 shell", description("ISO-8859-1"), {{"LANG", "C.UTF-8"}}, kLatin1Set, ""},
        {"TAVENCODING UTF-8, no locale", description(""), {{"TAVENCODING", "UTF-8"}}, kUtf8Set, ""},
        {"the envelope is ASCII",
         description("UTF-8", "<SenderID value=\"ACME\"/>", "<SenderID value=\"Bj\xC3\xB6rk\"/>"),
         {},
         "",
         "Error - Value of SenderID is not ASCII, as every value of the envelope must be: Bj\xC3\xB6rk\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "in");
        writeFile(dir / "in/a.xml", kOrder);
        writeFile(dir / "d.xml", c.description);
        fs::create_directory(dir / "home");
        writeFile(dir / "home/EDIControl.xml", kEmptyControl);
        Variables variables = c.environment;
        variables["TAVHOME"] = dir / "home";
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in", dir / "out.x12", dir / "d.xml"},
                                                        onlyEnvironment(variables));
        if (c.set.empty()) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(readFile(dir / "home/EDIControl.xml"), kEmptyControl);
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string interchange = readFile(dir / "out.x12");
        const std::size_t st = interchange.find("ST*");
        const std::size_t ge = interchange.find("GE*");
        ASSERT_NE(st, std::string::npos) << interchange;
        EXPECT_EQ(interchange.substr(st, ge - st), c.set);
    }
}

}  // namespace
