// SPDX-License-Identifier: Apache-2.0
// The six programs with -j4 against the same runs with -j1: the files written, their
// bytes, both streams and the exit status are the same, with a unit (a document, a
// transaction set) that fails first, in the middle or last, with the options that change
// what a failure does, and into a pipe; and a signal during a run on four threads leaves
// what a run on one thread leaves when the signal reaches it between two units.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/JobsComparison.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::expectSameWithJobs;
using testing_support::kInterruptedAtABoundary;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::writeFile;

std::string fixture(const std::string& program, const std::string& name) {
    return sourceRoot() + "/tests/programs/" + program + "/fixtures/" + name;
}

// A fixture description with the project schema found from anywhere.
std::string description(const std::string& program, const std::string& name) {
    std::string text = readFile(fixture(program, name));
    const std::string relative = "../../../../schemas/FileDescription.xsd";
    text.replace(text.find(relative), relative.size(), sourceRoot() + "/schemas/FileDescription.xsd");
    return text;
}

std::string numbered(const std::string& stem, std::size_t i, const std::string& suffix) {
    std::string digits = std::to_string(i);
    return stem + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits + suffix;
}

// Where a fault goes: nowhere, the first unit, one in the middle, the last.
constexpr int kUnits = 12;
const int kFaultyUnits[] = {-1, 0, kUnits / 2, kUnits - 1};

// ----- the XML-to-legacy programs: documents in in/, the output out.<ext>.

// One document of program `program`; `fault`, when not empty, spoils it.
using DocumentMaker = std::function<std::string(std::size_t i, const std::string& fault)>;

std::string semberDocument(std::size_t i, const std::string& fault) {
    std::string rows;
    for (std::size_t r = 0; r < 3; ++r)
        rows += "<Row><Partner>P" + std::to_string(i % 3) + "</Partner><Key>" + std::to_string(i * 10 + r) +
                "</Key><Text>t" + std::to_string(r) + "</Text></Row>";
    if (fault == "malformed") rows += "<Row><Key>1</Key>";
    if (fault == "unknown") rows = "<Row><Key>1</Key></Row><Stray/>" + rows;
    if (fault == "invalid") rows += "<Row><Text>far too long</Text></Row>";
    return "<?xml version=\"1.0\"?>\n<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\"../Root.xsd\">" +
           rows + "</Root>\n";
}

std::string toskelDocument(std::size_t i, const std::string& fault) {
    std::string items;
    for (int r = 0; r < 3; ++r)
        items += "<Item><Line><Product>P" + std::to_string(i) + "</Product><Amount>" + std::to_string(r) +
                 ".25</Amount></Line></Item>";
    if (fault == "malformed") items += "<Item>";
    if (fault == "unknown") items = "<Item><Line><Product>X</Product></Line></Item><Stray/>" + items;
    return "<?xml version=\"1.0\"?>\n<Order><Head><Partner>AC01</Partner><Date>2024-01-15</Date></Head>" + items +
           "<Total><Sum>12.55</Sum></Total></Order>\n";
}

std::string ostrelDocument(std::size_t i, const std::string& fault) {
    std::string extra = fault == "unknown" ? "<Stray/>" : fault == "malformed" ? "<PO1Loop>" : "";
    return "<TS850><BEG><BEG01>00</BEG01><BEG02>SA</BEG02><BEG03>PO-" + std::to_string(i) +
           "</BEG03><BEG05>2024-03-14</BEG05></BEG>"
           "<N1Loop><N1><N101>ST</N101><N103>92</N103><N104>DC04</N104></N1></N1Loop>"
           "<PO1Loop><PO1><PO102>12</PO102><PO103>EA</PO103><PO104>4.75</PO104></PO1></PO1Loop>" +
           extra + "<CTT><CTT01>1</CTT01></CTT></TS850>";
}

// The interchange's date and time, which two runs need not share.
std::string undated(const std::string& interchange) {
    static const std::regex isaDate(R"(\*\d{6}\*\d{4}\*)");
    static const std::regex gsDate(R"(\*\d{8}\*\d{4}\*)");
    return std::regex_replace(std::regex_replace(interchange, isaDate, "*YYMMDD*HHMM*"), gsDate, "*CCYYMMDD*HHMM*");
}

struct XmlToLegacy {
    const char* program;
    const char* output;  // the output file's name
    DocumentMaker document;
    std::vector<std::string> faults;
};

void PrintTo(const XmlToLegacy& p, std::ostream* os) { *os << p.program; }

const XmlToLegacy kXmlToLegacy[] = {
    {"Sember", "out.csv", semberDocument, {"malformed", "unknown", "invalid"}},
    {"Toskel", "out.dat", toskelDocument, {"malformed", "unknown"}},
    {"Ostrel", "out.x12", ostrelDocument, {"malformed", "unknown"}},
};

class XmlToLegacyJobs : public testing::TestWithParam<XmlToLegacy> {
protected:
    void SetUp() override {
        const XmlToLegacy& p = GetParam();
        if (std::string(p.program) == "Sember") {
            writeFile(dir_ / "d.xml", description_xml::csvDescription({.headerRecords = "1"}));
            writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
        } else if (std::string(p.program) == "Toskel") {
            writeFile(dir_ / "d.xml", description("Lirran", "Orders.xml"));
        } else {
            writeFile(dir_ / "d.xml", description("Ostrel", "ACME-PO-850-004010.xml"));
        }
        fs::create_directory(dir_.path() / "home");
        resetOutput();
    }
    void put(std::size_t count, int faulty = -1, const std::string& fault = "") {
        fs::remove_all(dir_.path() / "in");
        fs::create_directory(dir_.path() / "in");
        for (std::size_t i = 0; i < count; ++i)
            writeFile(dir_.path() / "in" / numbered("doc", i, ".xml"),
                      GetParam().document(i, static_cast<int>(i) == faulty ? fault : ""));
    }
    // A run leaves a control file and an output; the next one starts without them.
    void resetOutput() {
        fs::remove(dir_.path() / GetParam().output);
        writeFile(dir_ / "home/EDIControl.xml", "<EDIControl><X12OutboundControl/></EDIControl>");
    }
    RunResult run(const std::string& output, std::vector<std::string> options, RunOptions runOptions = {}) {
        std::vector<std::string> args = {dir_ / "in", output, dir_ / "d.xml"};
        args.insert(args.end(), options.begin(), options.end());
        runOptions.setEnv["TAVHOME"] = dir_ / "home";
        RunResult result = testing_support::runProgram(GetParam().program, args, runOptions);
        result.out = undated(result.out);
        return result;
    }
    std::string output() const { return undated(readFile(dir_.path() / GetParam().output)); }
    TempDir dir_;
};

TEST_P(XmlToLegacyJobs, TheSameWithAFailingDocumentFirstInTheMiddleOrLast) {
    const XmlToLegacy& p = GetParam();
    for (const std::string& fault : p.faults) {
        for (const int faulty : kFaultyUnits) {
            for (const std::string& output : {dir_ / p.output, std::string("/dev/stdout")}) {
                for (std::vector<std::string> options : {std::vector<std::string>{}, {"-v"}}) {
                    // Only the CSV documents name a schema.
                    if (!options.empty() && std::string(p.program) != "Sember") continue;
                    SCOPED_TRACE(fault + " at " + std::to_string(faulty) + " into " + output +
                                 (options.empty() ? "" : " with -v"));
                    put(kUnits, faulty, fault);
                    resetOutput();
                    testing_support::RunTrace inTurn{run(output, options), {}};
                    inTurn.entries = testing_support::entriesBelow(dir_.path());
                    resetOutput();
                    options.push_back("-j4");
                    testing_support::RunTrace parallel{run(output, options), {}};
                    parallel.entries = testing_support::entriesBelow(dir_.path());
                    for (auto* trace : {&inTurn, &parallel})
                        for (auto& [name, content] : trace->entries) content = undated(content);
                    testing_support::expectSameTrace(inTurn, parallel);
                }
            }
        }
    }
}

// Held in a write of its progress lines, the run is signalled: it ends before the next
// document, with the documents before it written whole, as a run on one thread that the
// signal reached between two documents ends.
TEST_P(XmlToLegacyJobs, ASignalEndsTheRunBetweenTwoDocuments) {
    constexpr std::size_t kDocuments = 400;
    put(kDocuments);
    RunOptions signalled;
    signalled.signal = SIGTERM;
    signalled.signalWhenOutputFull = true;
    const RunResult r = run(dir_ / GetParam().output, {"-j4"}, signalled);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, kInterruptedAtABoundary);
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_GE(lines.size(), 3u);
    const std::size_t written = lines.size() - 3;
    EXPECT_LT(written, kDocuments) << "the run did stop";
    std::string expected = "Processing document...\n";
    for (std::size_t i = 0; i < written; ++i) expected += (dir_ / "in/") + numbered("doc", i, ".xml") + "\n";
    EXPECT_EQ(r.out, expected + std::to_string(written) + " Documents Processed\nAbnormal Termination\n");
    const std::string interrupted = output();
    const std::string control = readFile(dir_.path() / "home/EDIControl.xml");

    // The same documents alone, on one thread, to the end: the same output, up to the
    // envelope's trailer, which the interrupted run never reached.
    put(written);
    resetOutput();
    ASSERT_EQ(run(dir_ / GetParam().output, {}).exitCode, 0);
    std::string complete = output();
    if (std::string(GetParam().program) == "Ostrel") {
        complete.erase(complete.find("GE*"));
        EXPECT_EQ(control, "<EDIControl><X12OutboundControl/></EDIControl>") << "no number was spent";
    }
    EXPECT_EQ(interrupted, complete);
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, XmlToLegacyJobs, testing::ValuesIn(kXmlToLegacy),
                         [](const testing::TestParamInfo<XmlToLegacy>& param) { return param.param.program; });

// ----- the legacy-to-XML programs: the input in.<ext>, the documents below out/.

class LegacyToXmlJobs : public testing::Test {
protected:
    void SetUp() override { resetOutput(); }
    void resetOutput() {
        fs::remove_all(dir_.path() / "out");
        fs::create_directory(dir_.path() / "out");
        if (!schema_.empty()) fs::copy_file(schema_, dir_.path() / "out" / fs::path(schema_).filename());
    }
    RunResult run(const std::string& program, const std::string& input, const std::string& description,
                  std::vector<std::string> options, const RunOptions& runOptions = {}) {
        std::vector<std::string> args = {input, dir_ / "out", description};
        args.insert(args.end(), options.begin(), options.end());
        return testing_support::runProgram(program, args, runOptions);
    }
    // Runs with -j1 and -j4 and compares them.
    void expectSame(const std::string& program, const std::string& input, const std::string& description,
                    const std::vector<std::string>& options) {
        expectSameWithJobs(
            [&](const std::string& jobs) {
                std::vector<std::string> all = options;
                all.push_back(jobs);
                return run(program, input, description, all);
            },
            [&] { resetOutput(); }, dir_.path() / "out");
        resetOutput();
    }
    // The documents below out/ and their contents (the schema left out).
    std::map<std::string, std::string> documents() const {
        std::map<std::string, std::string> found = testing_support::entriesBelow(dir_.path() / "out");
        if (!schema_.empty()) found.erase(fs::path(schema_).filename().string());
        return found;
    }
    std::string schema_;  // copied into out/ (the documents name it ../<name>)
    TempDir dir_;
};

// Purchase orders of the Vastrin fixtures, one per transaction set.
std::string interchange(std::size_t sets, int faulty = -1, const std::string& fault = "") {
    std::string text =
        "ISA*00*          *00*          *ZZ*ACME           *ZZ*BUYER          *240314*0915*U*00401*000000001*0*T*>~\n"
        "GS*PO*ACME*BUYER*20240314*0915*1001*X*004010~\n";
    for (std::size_t i = 0; i < sets; ++i) {
        const bool spoilt = static_cast<int>(i) == faulty;
        std::string control = numbered("", i + 1, "");
        if (spoilt && fault == "duplicate" && i > 0) control = numbered("", i, "");
        std::vector<std::string> segments = {"BEG*00*SA*PO-" + std::to_string(i) + "**20240314",
                                             "N1*ST*ACME DC*92*DC04", "PO1*1*12*EA*4.75", "PID*F****CLAMP", "CTT*1"};
        if (spoilt && fault == "unknown") segments.insert(segments.begin() + 2, "ZZZ*1");
        if (spoilt && fault == "value") segments[0] = "BEG*00*SA*PO-1**20241399";
        if (spoilt && fault == "count") segments.push_back("CTT*2");
        text += "ST*850*" + control + "~\n";
        for (const std::string& segment : segments) text += segment + "~\n";
        std::size_t count = segments.size() + 2;
        if (spoilt && fault == "count") count = 3;
        if (!(spoilt && fault == "no SE")) text += "SE*" + std::to_string(count) + "*" + control + "~\n";
    }
    return text + "GE*" + std::to_string(sets) + "*1001~\nIEA*1*000000001~\n";
}

TEST_F(LegacyToXmlJobs, VastrinTheSameWithAFailingTransactionSetFirstInTheMiddleOrLast) {
    fs::create_directory(dir_.path() / "desc");
    writeFile(dir_ / "desc/ACME-PO-850-004010.xml", description("Vastrin", "ACME-PO-850-004010.xml"));
    schema_ = fixture("Vastrin", "TS850.xsd");
    resetOutput();
    for (const std::string fault : {"unknown", "value", "duplicate", "count", "no SE"}) {
        for (const int faulty : kFaultyUnits) {
            for (const std::vector<std::string>& options :
                 {std::vector<std::string>{}, {"-k"}, {"-k", "-999"}, {"-v"}, {"-v", "-k"}}) {
                std::string shown;
                for (const std::string& option : options) shown += " " + option;
                SCOPED_TRACE(fault + " at " + std::to_string(faulty) + shown);
                writeFile(dir_ / "in.x12", interchange(kUnits, faulty, fault));
                expectSame("Vastrin", dir_ / "in.x12", dir_ / "desc/", options);
            }
        }
    }
}

// Orders in CSV lines, a document of a few lines each.
std::string orderLines(std::size_t documents, int faulty = -1, const std::string& fault = "") {
    std::string text = "Partner,Key,Text\n";
    for (std::size_t i = 0; i < documents; ++i) {
        const bool spoilt = static_cast<int>(i) == faulty;
        const std::string partner = "P" + std::to_string(i / 4);
        for (int line = 0; line < 3; ++line) {
            std::string key = "K" + std::to_string(i);
            // The key quoted in one line: the same key once converted, other bytes.
            if (spoilt && fault == "quoted" && line == 1) key = "\"" + key + "\"";
            std::string row = (spoilt && fault == "unsafe" ? "../" + partner : partner) + "," + key + ",\"t" +
                              std::to_string(line) + "\"";
            if (spoilt && fault == "open quote" && line == 1) row += ",\"open";
            if (spoilt && fault == "extra column" && line == 2) row += ",x";
            text += row + "\n";
        }
    }
    return text;
}

TEST_F(LegacyToXmlJobs, CaddowTheSameWithAFailingDocumentFirstInTheMiddleOrLast) {
    writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
    for (const int partnerBreak : {0, 1}) {
        writeFile(dir_ / "d.xml", description_xml::csvDescription({.documentBreak = 2,
                                                                   .partnerBreak = partnerBreak,
                                                                   .schemaLocation = "../Root.xsd",
                                                                   .headerRecords = "1"}));
        for (const std::string fault : {"quoted", "open quote", "extra column", "unsafe"}) {
            for (const int faulty : kFaultyUnits) {
                for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-v"}}) {
                    SCOPED_TRACE(fault + " at " + std::to_string(faulty) + (options.empty() ? "" : " with -v") +
                                 (partnerBreak != 0 ? " with partners" : ""));
                    writeFile(dir_ / "in.csv", orderLines(kUnits, faulty, fault));
                    expectSame("Caddow", dir_ / "in.csv", dir_ / "d.xml", options);
                }
            }
        }
    }
}

// Orders in flat records of the Lirran fixtures.
std::string orderRecords(std::size_t documents, int faulty = -1, const std::string& fault = "") {
    std::string text;
    for (std::size_t i = 0; i < documents; ++i) {
        const bool spoilt = static_cast<int>(i) == faulty;
        text += "ORD" + std::string(spoilt && fault == "unsafe" ? "../x" : "AC0" + std::to_string(i / 4 % 10)) +
                "20240115\n";
        text += "ITMWIDGET0001250\nNTEfirst     \n";
        if (spoilt && fault == "unknown") text += "XYZ\n";
        text += std::string(spoilt && fault == "value" ? "ITMBOLT  00000x5\n" : "ITMBOLT  0000005\n");
        text += "TOT000001255\n";
    }
    return text;
}

TEST_F(LegacyToXmlJobs, LirranTheSameWithAFailingDocumentFirstInTheMiddleOrLast) {
    const std::string plain = description("Lirran", "Orders.xml");
    std::string partners = plain;
    const std::string tagInfo = "<TagInfo Offset=\"0\" Length=\"3\"/>";
    partners.replace(partners.find(tagInfo), tagInfo.size(), tagInfo + "<PartnerBreak Offset=\"3\" Length=\"4\"/>");
    for (const std::string& text : {plain, partners}) {
        writeFile(dir_ / "d.xml", text);
        for (const std::string fault : {"unknown", "value", "unsafe"}) {
            for (const int faulty : kFaultyUnits) {
                SCOPED_TRACE(fault + " at " + std::to_string(faulty) + (text == plain ? "" : " with partners"));
                writeFile(dir_ / "in.dat", orderRecords(kUnits, faulty, fault));
                expectSame("Lirran", dir_ / "in.dat", dir_ / "d.xml", {});
            }
        }
    }
}

// How many lines `partial`, but for its last line, shares with `complete` from the start.
std::size_t sharedLines(const std::vector<std::string>& complete, const std::vector<std::string>& partial) {
    std::size_t n = 0;
    while (n + 1 < partial.size() && n < complete.size() && complete[n] == partial[n]) ++n;
    return n;
}

// Held in a write of its progress lines, a run on four threads is signalled: what it
// leaves is what a run on one thread leaves when the signal reaches it between two units
// (its lines up to there, the documents of the units before, whole).
TEST_F(LegacyToXmlJobs, ASignalEndsEachRunBetweenTwoUnits) {
    fs::create_directory(dir_.path() / "desc");
    writeFile(dir_ / "desc/ACME-PO-850-004010.xml", description("Vastrin", "ACME-PO-850-004010.xml"));
    writeFile(dir_ / "d.xml", description_xml::csvDescription({.documentBreak = 2, .headerRecords = "1"}));
    writeFile(dir_ / "orders.xml", description("Lirran", "Orders.xml"));
    writeFile(dir_ / "in.x12", interchange(300));
    writeFile(dir_ / "in.csv", orderLines(300));
    writeFile(dir_ / "in.dat", orderRecords(300));
    struct Case {
        const char* program;
        std::string input;
        std::string description;
        // The line that begins a unit's lines in the run's output.
        std::string unitStart;
        // Of the units whose lines were printed, the last one's document is not saved
        // (the documents of a CSV file are saved at the next one's first line).
        bool lastOpen;
    };
    const Case cases[] = {
        {"Vastrin", dir_ / "in.x12", dir_ / "desc/", "    Processing Transaction Set", false},
        {"Caddow", dir_ / "in.csv", dir_ / "d.xml", dir_ / "out/Root", true},
        {"Lirran", dir_ / "in.dat", dir_ / "orders.xml", dir_ / "out/Order", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        resetOutput();
        const RunResult complete = run(c.program, c.input, c.description, {});
        ASSERT_EQ(complete.exitCode, 0) << complete.err;
        const std::map<std::string, std::string> all = documents();
        resetOutput();
        RunOptions signalled;
        signalled.signal = SIGTERM;
        signalled.signalWhenOutputFull = true;
        const RunResult r = run(c.program, c.input, c.description, {"-j4"}, signalled);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, kInterruptedAtABoundary);
        // The lines are those of the run on one thread up to the end of some unit, then
        // the closing line.
        const std::vector<std::string> lines = linesOf(r.out);
        const std::vector<std::string> completeLines = linesOf(complete.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Abnormal Termination\n");
        const std::size_t shared = sharedLines(completeLines, lines);
        EXPECT_EQ(shared + 1, lines.size()) << "every line but the last is the run's on one thread";
        ASSERT_LT(shared, completeLines.size()) << "the run did stop";
        EXPECT_EQ(completeLines[shared].rfind(c.unitStart, 0), 0u)
            << "the lines end where a unit's lines end: " << completeLines[shared];
        std::size_t units = 0;
        for (std::size_t i = 0; i < shared; ++i)
            if (lines[i].rfind(c.unitStart, 0) == 0) ++units;
        // Every document saved is the run's on one thread, and they are those of the
        // units printed.
        const std::map<std::string, std::string> saved = documents();
        std::size_t files = 0;
        for (const auto& [name, content] : saved) {
            if (content == "/") continue;
            ++files;
            const auto found = all.find(name);
            ASSERT_NE(found, all.end()) << name;
            EXPECT_EQ(content, found->second) << name;
        }
        EXPECT_EQ(files, c.lastOpen && units > 0 ? units - 1 : units)
            << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
    }
}

}  // namespace
