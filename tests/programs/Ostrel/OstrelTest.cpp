// SPDX-License-Identifier: Apache-2.0
// Ostrel end to end: the interchange around the documents, the control numbers and their
// file, failures that leave the control file alone, concurrent runs on one control file,
// and the way back from Vastrin's documents to the segments they came from.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/FieldTextShapes.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::unprivilegedCanRun;
using testing_support::withoutLocation;
using testing_support::writeFile;

// Runs Ostrel on files in temporary directories and compares exit codes, messages, the interchange
// and the control file with expected text. The order() helper builds XML documents and
// kOrderSegments holds the segments they become, so the two must change together. OstrelRun lays
// the files out once and can then be called repeatedly on the same control file, which is how
// counting and concurrent runs are tested. Date and time vary between runs, so whole interchanges
// pass through undated() before they are compared. The round trip sets up its own directories,
// because there Vastrin produces the input documents.
std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }

// The fixture description with its own schema found wherever the copy is, and `from`
// replaced by `to`.
std::string descriptionText(const std::string& from = "", const std::string& to = "") {
    if (from.empty()) return description_xml::descriptionFile(fixture("ACME-PO-850-004010.xml"));
    return description_xml::descriptionFile(fixture("ACME-PO-850-004010.xml"), {{from, to}});
}

// No TradingPartner is recorded here, so a run starting from this text uses interchange number 1
// and group number 1.
const std::string kEmptyControl = "<EDIControl><X12OutboundControl/></EDIControl>";

// The document yields seven segments, BEG to CTT, which with ST and SE make the 9 in SE01.
// Left-out elements such as BEG04 and REF02 show up as empty positions in the output. `extra` goes
// in after the PO1 loop and before CTT, the place where tests insert further loops or a faulty
// element.
std::string order(const std::string& number, const std::string& extra = "") {
    return "<TS850 xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" +
           fixture("TS850.xsd") + "\"><BEG><BEG01>00</BEG01><BEG02>SA</BEG02><BEG03>" + number +
           "</BEG03><BEG05>2024-03-14</BEG05></BEG>"
           "<REF><REF01>DP</REF01><REF04><REF04-01>19</REF04-01><REF04-02>EAST</REF04-02></REF04></REF>"
           "<N1Loop><N1><N101>ST</N101><N103>92</N103><N104>DC04</N104></N1><N3><N301>1 MAIN ST</N301></N3></N1Loop>"
           "<PO1Loop><PO1><PO102>12</PO102><PO103>EA</PO103><PO104>4.75</PO104></PO1>"
           "<PID><PID01>F</PID01><PID05>CLAMP</PID05></PID></PO1Loop>" +
           extra + "<CTT><CTT01>1</CTT01></CTT></TS850>";
}

// What order("PO-1") becomes, without ST and SE. The gap in PO-1**20240314 is the absent BEG04,
// the date loses its hyphens, and the two parts of REF04 are joined as 19>EAST.
const std::string kOrderSegments =
    "BEG*00*SA*PO-1**20240314~REF*DP***19>EAST~N1*ST**92*DC04~N3*1 MAIN ST~PO1**12*EA*4.75~PID*F****CLAMP~CTT*1~";

// One run of Ostrel in a fresh directory: documents in in/, the description, TAVHOME home/
// with its control file, the output out.x12.
class OstrelRun {
public:
    explicit OstrelRun(const std::vector<std::string>& documents, const std::string& description = descriptionText(),
                       const std::string& control = kEmptyControl) {
        fs::create_directory(dir_ / "in");
        for (std::size_t i = 0; i < documents.size(); ++i)
            writeFile(dir_ / ("in/doc" + std::to_string(i + 1) + ".xml"), documents[i]);
        writeFile(dir_ / "ACME-PO-850-004010.xml", description);
        fs::create_directory(dir_ / "home");
        writeFile(dir_ / "home/EDIControl.xml", control);
    }
    RunResult operator()(const std::vector<std::string>& options = {}, const std::string& output = "out.x12") {
        return to(dir_ / output, {}, options);
    }
    // A run that writes `outputPath` as given, with the settings of `run` besides TAVHOME.
    RunResult to(const std::string& outputPath, RunOptions run = {},
                 const std::vector<std::string>& options = {}) const {
        std::vector<std::string> args = {dir_ / "in", outputPath, dir_ / "ACME-PO-850-004010.xml"};
        args.insert(args.end(), options.begin(), options.end());
        run.setEnv["TAVHOME"] = dir_ / "home";
        return runProgram(PROGRAM_NAME, args, run);
    }
    std::string output(const std::string& name = "out.x12") const { return readFile(dir_ / name); }
    std::string control() const { return readFile(dir_ / "home/EDIControl.xml"); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

// The interchange with the run's date and time taken out.
std::string undated(const std::string& interchange) {
    // The two patterns differ in the number of date digits: *240314*0915* is the ISA form and
    // *20240314*0915* the GS form. Neither touches the order date in BEG05, which is followed by ~
    // and not by a time. The placeholders are as long as what they replace, so offsets in the text
    // stay the same.
    static const std::regex isaDate(R"(\*\d{6}\*\d{4}\*)");
    static const std::regex gsDate(R"(\*\d{8}\*\d{4}\*)");
    return std::regex_replace(std::regex_replace(interchange, isaDate, "*YYMMDD*HHMM*"), gsDate, "*CCYYMMDD*HHMM*");
}

// Stops just before the control number. These are 90 characters, so the nine digits that follow
// start at offset 90.
const std::string kIsa = "ISA*00*          *00*          *ZZ*ACME           *ZZ*BUYER          *YYMMDD*HHMM*U*00401*";

TEST(OstrelConversion, WritesOneInterchangeAndCountsInTheControlFile) {
    OstrelRun run({order("PO-1"), order("PO-2")});
    RunResult r = run({"-v"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Processing document...\n" + (run.dir() / "in/doc1.xml") + "\n" + (run.dir() / "in/doc2.xml") +
                         "\n2 Documents Processed\nNormal completion\n");
    // The second order differs from the first in its number alone, so the expected segments are
    // the same text with those four characters exchanged.
    std::string second = kOrderSegments;
    second.replace(second.find("PO-1"), 4, "PO-2");
    const std::string interchange = run.output();
    // GE*2*1 gives two transaction sets in group 1, and IEA*1 one group. ST02 and SE02 count the
    // sets as 0001 and 0002.
    EXPECT_EQ(undated(interchange), kIsa + "000000001*0*T*>~GS*PO*ACME*BUYER*CCYYMMDD*HHMM*1*X*004010~ST*850*0001~" +
                                        kOrderSegments + "SE*9*0001~ST*850*0002~" + second +
                                        "SE*9*0002~GE*2*1~IEA*1*000000001~");
    // The header has its fixed 106 characters.
    EXPECT_EQ(interchange.find("~GS"), 105u);
    // The new TradingPartner and FunctionalGroup entries show that a receiver missing from the
    // control file is added with its first numbers.
    EXPECT_NE(run.control().find("<TradingPartner ReceiverID=\"BUYER\" LastInterchangeNumber=\"1\"><FunctionalGroup "
                                 "ReceiverID=\"BUYER\" FunctionalIDCode=\"PO\" LastGroupNumber=\"1\"/>"),
              std::string::npos)
        << run.control();

    // The next run counts on.
    ASSERT_EQ(run({}, "again.x12").exitCode, 0);
    // The same object runs again, so the control file left by the first run is the starting point:
    // interchange number and group number both go from 1 to 2.
    EXPECT_NE(run.output("again.x12").find("*000000002*0*T*>~GS*PO*ACME*BUYER*"), std::string::npos);
    EXPECT_NE(run.output("again.x12").find("*2*X*004010~"), std::string::npos);
    EXPECT_NE(run.output("again.x12").find("~IEA*1*000000002~"), std::string::npos);
}

TEST(OstrelConversion, EnvelopeSettings) {
    // A one-character qualifier gets a blank, a repetition separator goes into ISA11, and
    // an implementation convention reference into ST03; a hexadecimal terminator.
    const std::string description =
        descriptionText("<AuthorizationQualifier value=\"00\"/>", "<AuthorizationQualifier value=\"0\"/>");
    std::string text = description;
    // ASSERT_NE inside a lambda returns from the lambda, not from the test. A text that is not
    // found is reported, the description stays unedited and the later comparisons fail too.
    const auto edit = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // 7E is the code of ~ in hexadecimal, so the expected segments end just as they do with the
    // literal setting.
    edit("<SegmentTerminator value=\"~\"/>", "<SegmentTerminator value=\"7E\"/><RepetitionSeparator value=\"^\"/>");
    edit("<TransactionSetIDCode value=\"850\"/>",
         "<TransactionSetIDCode value=\"850\"/><ImplementationConventionReference value=\"X1\"/>");
    // The partner has an interchange number but no functional group. The run therefore continues
    // with interchange 7, while the group number starts at 1.
    OstrelRun run({}, text,
                  "<EDIControl><X12OutboundControl><TradingPartner ReceiverID=\"BUYER\" LastInterchangeNumber=\"6\"/>"
                  "</X12OutboundControl></EDIControl>");
    RunResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No documents: the envelope alone.
    EXPECT_EQ(
        undated(run.output()),
        "ISA*0 *          *00*          *ZZ*ACME           *ZZ*BUYER          *YYMMDD*HHMM*^*00401*000000007*0*T*>~"
        "GS*PO*ACME*BUYER*CCYYMMDD*HHMM*1*X*004010~GE*0*1~IEA*1*000000007~");

    // ST03 can be seen only when there is a transaction set, so the same description is used again
    // with one order.
    OstrelRun withSet({order("PO-1")}, text);
    ASSERT_EQ(withSet().exitCode, 0);
    EXPECT_NE(withSet.output().find("~ST*850*0001*X1~"), std::string::npos);
}

TEST(OstrelConversion, AFailedDocumentLeavesTheControlFileAlone) {
    const std::string control =
        "<EDIControl><X12OutboundControl><TradingPartner ReceiverID=\"BUYER\" LastInterchangeNumber=\"41\"/>"
        "</X12OutboundControl></EDIControl>";
    // The first order is good and the second has an XYZ element the grammar does not know, so the
    // failure comes after output has begun.
    OstrelRun run({order("PO-1"), order("PO-2", "<XYZ/>")}, descriptionText(), control);
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err), "XYZ Element not in group grammar for TS850\n");
    // The number 42 already stands in the partial output, yet the file still says 41. A number is
    // recorded only by a run that succeeds, so the next run would use 42 again.
    EXPECT_EQ(run.control(), control);
    // What was written stays: an interchange without its trailers.
    EXPECT_EQ(undated(run.output()).rfind(kIsa + "000000042*", 0), 0u);
    EXPECT_EQ(run.output().find("~GE*"), std::string::npos);

    std::string bad = order("PO-1");
    // A replaced length of 0 makes this an insertion: N102 goes in front of N103, its place in the
    // segment. Its * would split N102 into two elements, so the value is refused.
    bad.replace(bad.find("<N103>"), 0, "<N102>A*B</N102>");
    OstrelRun broken({bad});
    RunResult b = broken();
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_EQ(withoutLocation(b.err),
              "Error - Value of N102 holds the element separator *, which would break the segment: A*B\n");
    EXPECT_EQ(broken.control(), kEmptyControl);
}

TEST(OstrelConversion, ControlFileProblemsStopTheRunBeforeAnyOutput) {
    // One more than 999999999 is 1000000000, ten digits, while the interchange control number has
    // room for nine.
    OstrelRun run({order("PO-1")}, descriptionText(),
                  "<EDIControl><X12OutboundControl><TradingPartner ReceiverID=\"BUYER\" "
                  "LastInterchangeNumber=\"999999999\"/></X12OutboundControl></EDIControl>");
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err),
              "Error - The next interchange control number after LastInterchangeNumber "
              "999999999 in " +
                  (run.dir() / "home/EDIControl.xml") +
                  " does not fit nine digits; the control file is left as it is\n");

    OstrelRun missing({order("PO-1")});
    // With the control file gone the run has to stop without creating a new one, since starting
    // again at 1 would repeat numbers already used. The last two checks cover that and the absent
    // output.
    fs::remove(missing.dir() / "home/EDIControl.xml");
    RunResult m = missing();
    EXPECT_EQ(m.exitCode, 1);
    EXPECT_EQ(m.err.rfind("Parsing Error of " + (missing.dir() / "home/EDIControl.xml") + "\n", 0), 0u) << m.err;
    EXPECT_FALSE(fs::exists(missing.dir() / "out.x12"));
    EXPECT_FALSE(fs::exists(missing.dir() / "home/EDIControl.xml"));
}

TEST(OstrelConversion, ConcurrentRunsOnOneControlFileUseDistinctNumbers) {
    // Has to stay below 10, because the expected numbers further down are made of eight zeros and
    // one digit.
    constexpr int kRuns = 6;
    OstrelRun run({order("PO-1"), order("PO-2")});
    // Sized before the threads start, so each thread assigns to its own element and the vector is
    // not reallocated under them.
    std::vector<RunResult> results(kRuns);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRuns; ++i)
        threads.emplace_back(
            [&, i] { results[static_cast<std::size_t>(i)] = run({}, "out" + std::to_string(i) + ".x12"); });
    // The results and output files are read only after this, when all the runs have ended.
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> numbers;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_EQ(results[static_cast<std::size_t>(i)].exitCode, 0) << results[static_cast<std::size_t>(i)].err;
        const std::string interchange = run.output("out" + std::to_string(i) + ".x12");
        // Offset 90 is where ISA13 starts. The interchange ends with the same nine digits in IEA02
        // and a ~, hence the start ten characters from the end in the next check.
        numbers.insert(interchange.substr(90, 9));
        EXPECT_EQ(interchange.substr(interchange.size() - 10, 9), interchange.substr(90, 9));
    }
    std::set<std::string> expected;
    for (int i = 1; i <= kRuns; ++i) expected.insert("00000000" + std::to_string(i));
    // Two runs that took the same number would leave fewer than six entries, and a skipped number
    // would put a wrong one in, so equality rules out both.
    EXPECT_EQ(numbers, expected);
    EXPECT_NE(run.control().find("LastInterchangeNumber=\"" + std::to_string(kRuns) + "\""), std::string::npos);
    EXPECT_NE(run.control().find("LastGroupNumber=\"" + std::to_string(kRuns) + "\""), std::string::npos);
}

// The segments between each ST and SE of an interchange (* between elements, ~ after
// segments, line ends after them dropped).
std::vector<std::string> transactionSetSegments(const std::string& interchange) {
    std::vector<std::string> segments;
    bool inside = false;
    std::size_t start = 0;
    // Each turn takes the text up to the next ~ and moves `start` past it. Text after the last ~
    // is ignored.
    for (std::size_t end = interchange.find('~'); end != std::string::npos; end = interchange.find('~', start)) {
        std::string segment = interchange.substr(start, end - start);
        start = end + 1;
        while (!segment.empty() && (segment.front() == '\n' || segment.front() == '\r')) segment.erase(0, 1);
        // The flag is set before the segment is stored and cleared after, so ST and SE are
        // themselves part of the result while the envelope segments around them are left out.
        if (segment.rfind("ST*", 0) == 0) inside = true;
        if (inside) segments.push_back(segment);
        if (segment.rfind("SE*", 0) == 0) inside = false;
    }
    return segments;
}

TEST(OstrelRoundTrip, VastrinThenOstrelGivesTheSameTransactionSets) {
    TempDir dir;
    // The sets are numbered 0001 and 0002 because Ostrel numbers them from 0001 itself; other
    // numbers here could not come back. SE01 counts ST and SE too: 11 and 4.
    const std::string sets =
        "ST*850*0001~\nBEG*00*SA*PO-1**20240314~\nREF*DP*118**19>EAST~\nN1*ST*ACME DC*92*DC04~\nN3*1 MAIN ST*SUITE 4~\n"
        "N1*BT*ACME~\nPO1*1*12*EA*4.75~\nPID*F****CLAMP~\nPO1*2*3*CA*21.4~\nCTT*2~\nSE*11*0001~\n"
        "ST*850*0002~\nBEG*01*SA*PO-2**20240315~\nPO1**1*EA~\nSE*4*0002~\n";
    writeFile(dir / "in.x12",
              "ISA*00*          *00*          *ZZ*ACME           *ZZ*BUYER          *240314*0915*U*"
              "00401*000000001*0*T*>~\nGS*PO*ACME*BUYER*20240314*0915*1001*X*004010~\n" +
                  sets + "GE*2*1001~\nIEA*1*000000001~\n");
    fs::create_directory(dir / "desc");
    writeFile(dir / "desc/ACME-PO-850-004010.xml", descriptionText());
    fs::create_directory(dir / "out");
    // Vastrin is given the directory of descriptions, whereas Ostrel below is given the one
    // description file.
    RunResult v = runProgram("Vastrin", {dir / "in.x12", dir / "out", dir / "desc/"});
    ASSERT_EQ(v.exitCode, 0) << v.err;

    fs::create_directory(dir / "home");
    writeFile(dir / "home/EDIControl.xml", kEmptyControl);
    RunOptions options;
    options.setEnv["TAVHOME"] = dir / "home";
    // Vastrin leaves its documents in out/ACMEPO, and that directory is Ostrel's input as it
    // stands.
    RunResult o =
        runProgram(PROGRAM_NAME, {dir / "out/ACMEPO", dir / "back.x12", dir / "desc/ACME-PO-850-004010.xml"}, options);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The envelopes are not compared, since Ostrel writes its own date, time and group number: 1
    // here against 1001 in the input.
    EXPECT_EQ(transactionSetSegments(readFile(dir / "back.x12")), transactionSetSegments(sets));
}

}  // namespace

namespace {

// Documents are read as streams: a document that turns out not well formed (or not
// valid with "-v") near its end, after many segments and whatever failed before it,
// leaves none of its segments in the interchange, which keeps the transaction sets of
// the documents before it and, the run having failed, no trailer; the control file
// stays as it was.
TEST(OstrelConversion, NothingOfADocumentThatFailsNearItsEnd) {
    // Each loop is 84 bytes, so the 40000 of them put about 3.4 MB in front of the fault.
    std::string loops;
    for (int i = 0; i < 40000; ++i)
        loops += "<PO1Loop><PO1><PO102>12</PO102><PO103>EA</PO103><PO104>4.75</PO104></PO1></PO1Loop>\n";
    // An element is opened before the last end tag and not closed, so the document is well formed
    // up to its final tag.
    const auto broken = [](std::string document) {
        document.replace(document.rfind("</TS850>"), 8, "<Broken></TS850>");
        return document;
    };
    struct Case {
        std::string label;
        std::string document;
        std::vector<std::string> options;
        std::string errStart;
    };
    // In the second case XYZ alone would give the grammar message, but the later break in the
    // document must be what is reported. The third is well formed and fails only because of "-v".
    const std::vector<Case> cases = {
        {"broken near its end", broken(order("PO-2", loops)), {}, "Parsing Error\n\nReason : \n"},
        {"an element out of the grammar before the break",
         broken(order("PO-2", loops + "<XYZ/>" + loops)),
         {},
         "Parsing Error\n\nReason : \n"},
        {"invalid near its end", order("PO-2", loops + "<XYZ/>"), {"-v"}, "Validation Error\n\nReason : \n"},
    };
    for (const Case& c : cases) {
        OstrelRun run({order("PO-1"), c.document});
        RunResult r = run(c.options);
        EXPECT_EQ(r.exitCode, 1) << c.label;
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << c.label << "\n" << r.err.substr(0, 300);
        // The first order is complete with its SE. No ST*850*0002 follows, although 40000 or more
        // good loops came before the fault.
        EXPECT_EQ(undated(run.output()), kIsa +
                                             "000000001*0*T*>~GS*PO*ACME*BUYER*CCYYMMDD*HHMM*1*X*004010~"
                                             "ST*850*0001~" +
                                             kOrderSegments + "SE*9*0001~")
            << c.label;
        EXPECT_EQ(run.control(), kEmptyControl) << c.label;
    }
}

// The output file is never one of the input documents: the run is refused before the
// interchange is started, and the control file stays as it was.
TEST(OstrelConversion, AnInputDocumentIsNeverTheOutputFile) {
    OstrelRun run({order("PO-1")});
    const std::string before = readFile(run.dir() / "in/doc1.xml");
    fs::create_hard_link(run.dir() / "in/doc1.xml", run.dir() / "hard.x12");
    for (const std::string output : {"in/doc1.xml", "hard.x12"}) {
        RunResult r = run({}, output);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "Error - The output file " + (run.dir() / output) + " is one of the input documents of " +
                             (run.dir() / "in") + "; it is not written over\n");
        EXPECT_EQ(readFile(run.dir() / "in/doc1.xml"), before);
        EXPECT_EQ(run.control(), kEmptyControl);
    }
}

// The run's own standard output as the output file is written through, and the lines
// that would go there go to standard error.
TEST(OstrelConversion, TheOwnStandardOutputIsWrittenThroughWithTheLinesOnStandardError) {
    OstrelRun run({order("PO-1")});
    RunOptions options;
    options.setEnv["TAVHOME"] = run.dir() / "home";
    int number = 0;
    for (const testing_support::StandardOutput kind : testing_support::kEveryStandardOutput) {
        SCOPED_TRACE(describe(kind));
        RunResult r = testing_support::runWithStandardOutput(
            PROGRAM_NAME, {run.dir() / "in", "/dev/stdout", run.dir() / "ACME-PO-850-004010.xml"}, kind,
            run.dir() / "log", options);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string control = "00000000" + std::to_string(++number);
        EXPECT_EQ(undated(r.out), kIsa + control + "*0*T*>~GS*PO*ACME*BUYER*CCYYMMDD*HHMM*" + std::to_string(number) +
                                      "*X*004010~ST*850*0001~" + kOrderSegments + "SE*9*0001~GE*1*" +
                                      std::to_string(number) + "~IEA*1*" + control + "~");
        EXPECT_EQ(r.err, "Processing document...\n" + (run.dir() / "in/doc1.xml") +
                             "\n1 Documents Processed\nNormal completion\n");
    }
}

}  // namespace

namespace {

// The names in a directory: what a run leaves beside its files (no temporary file).
std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

const std::string kOrderInterchangeStart = kIsa + "000000001*0*T*>~GS*PO*ACME*BUYER*CCYYMMDD*HHMM*1*X*004010~";

// A counter that is not optional blanks, an optional plus sign and one to nine digits
// stops the run before the interchange has a number, naming the entry; the control file
// stays as it was. Only the entry the run uses is read.
TEST(OstrelControlNumbers, CountersMustBeOneToNineDigits) {
    const auto control = [](const std::string& interchange, const std::string& group) {
        return "<EDIControl><X12OutboundControl><TradingPartner ReceiverID=\"BUYER\" LastInterchangeNumber=\"" +
               interchange + "\"><FunctionalGroup ReceiverID=\"BUYER\" FunctionalIDCode=\"PO\" LastGroupNumber=\"" +
               group +
               "\"/></TradingPartner><TradingPartner ReceiverID=\"BUYER\" LastInterchangeNumber=\"abc\"/>"
               "</X12OutboundControl></EDIControl>";
    };
    struct Case {
        std::string interchange;
        std::string group;
        std::string refused;  // the value refused, empty when the run goes through
        bool groupRefused = false;
    };
    const std::vector<Case> cases = {
        {"", "7", ""},
        {"abc", "7", "abc"},
        {"0x29", "7", "0x29"},
        {"-0", "7", "-0"},
        {"-3", "7", "-3"},
        {"41x", "7", "41x"},
        {" 4 1", "7", " 4 1"},
        {"41 ", "7", "41 "},
        {"+-41", "7", "+-41"},
        {"+ 41", "7", "+ 41"},
        {"1234567890", "7", "1234567890"},
        {"41", "", "", true},
        {"41", "x7", "x7", true},
        {"41", "7.0", "7.0", true},
    };
    for (const Case& c : cases) {
        const std::string value = c.groupRefused ? c.group : c.interchange;
        SCOPED_TRACE("\"" + value + "\"");
        const std::string before = control(c.interchange, c.group);
        OstrelRun run({order("PO-1")}, descriptionText(), before);
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1);
        const std::string path = run.dir() / "home/EDIControl.xml";
        const std::string entry = c.groupRefused ? "LastGroupNumber of FunctionalGroup ReceiverID=\"BUYER\" "
                                                   "FunctionalIDCode=\"PO\" of TradingPartner ReceiverID=\"BUYER\""
                                                 : "LastInterchangeNumber of TradingPartner ReceiverID=\"BUYER\"";
        EXPECT_EQ(withoutLocation(r.err), "Error - " + entry + " in " + path +
                                              " is not a control number of one to nine digits; the control file is "
                                              "left as it is: \"" +
                                              value + "\"\n");
        EXPECT_EQ(run.control(), before);
    }

    // What the reading takes: blanks in front, a plus sign, zeros in front up to nine digits.
    for (const auto& [interchange, group] :
         std::vector<std::pair<std::string, std::string>>{{" 41", "+7"}, {"+41", " +7"}, {"000000041", "000000007"}}) {
        SCOPED_TRACE("\"" + interchange + "\" \"" + group + "\"");
        OstrelRun run({order("PO-1")}, descriptionText(), control(interchange, group));
        RunResult r = run();
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(run.output().find("*000000042*0*T*>~GS*PO*ACME*BUYER*"), std::string::npos);
        EXPECT_NE(run.output().find("*8*X*004010~"), std::string::npos);
        EXPECT_NE(run.control().find("LastInterchangeNumber=\"42\"><FunctionalGroup ReceiverID=\"BUYER\" "
                                     "FunctionalIDCode=\"PO\" LastGroupNumber=\"8\"/>"),
                  std::string::npos)
            << run.control();
    }
}

// Homes whose EDIControl.xml is a symbolic link to one shared file count on that file:
// runs through either link wait for each other and never use one number twice, and the
// links stay links.
TEST(OstrelControlNumbers, HomesLinkedToOneControlFileShareItsNumbers) {
    constexpr int kRuns = 6;
    OstrelRun run({order("PO-1")});
    const TempDir& dir = run.dir();
    fs::create_directory(dir / "shared");
    fs::rename(dir / "home/EDIControl.xml", dir / "shared/EDIControl.xml");
    fs::create_symlink(dir / "shared/EDIControl.xml", dir / "home/EDIControl.xml");
    fs::create_directory(dir / "other");
    fs::create_symlink("../shared/EDIControl.xml", dir / "other/EDIControl.xml");

    std::vector<RunResult> results(kRuns);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRuns; ++i) {
        threads.emplace_back([&, i] {
            RunOptions options;
            const std::string output = dir / ("out" + std::to_string(i) + ".x12");
            // Every other run through the second home.
            if (i % 2 == 1) {
                options.setEnv["TAVHOME"] = dir / "other";
                results[static_cast<std::size_t>(i)] =
                    runProgram(PROGRAM_NAME, {dir / "in", output, dir / "ACME-PO-850-004010.xml"}, options);
            } else {
                results[static_cast<std::size_t>(i)] = run.to(output);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> numbers;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_EQ(results[static_cast<std::size_t>(i)].exitCode, 0) << results[static_cast<std::size_t>(i)].err;
        numbers.insert(run.output("out" + std::to_string(i) + ".x12").substr(90, 9));
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kRuns));
    EXPECT_EQ(*numbers.rbegin(), "00000000" + std::to_string(kRuns));
    EXPECT_TRUE(fs::is_symlink(dir / "home/EDIControl.xml"));
    EXPECT_TRUE(fs::is_symlink(dir / "other/EDIControl.xml"));
    EXPECT_NE(readFile(dir / "shared/EDIControl.xml").find("LastInterchangeNumber=\"" + std::to_string(kRuns) + "\""),
              std::string::npos);
    EXPECT_EQ(entriesOf(dir / "shared"), std::set<std::string>{"EDIControl.xml"});
    EXPECT_EQ(entriesOf(dir / "home"), std::set<std::string>{"EDIControl.xml"});
}

// A failure of the output, its last block included, spends no control number: the
// numbers are recorded only once the whole interchange has been written (to the disk,
// for a file).
TEST(OstrelControlNumbers, AFailedWriteOfTheInterchangeLeavesTheControlFileAlone) {
    if (fs::is_character_file("/dev/full")) {
        OstrelRun full({order("PO-1")});
        RunResult r = full.to("/dev/full");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(withoutLocation(r.err),
                  "Error - Failure in writing output file /dev/full: No space left on device\n");
        EXPECT_EQ(full.control(), kEmptyControl);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }

    // A file that cannot grow past 200 bytes: the interchange (one block, written at its
    // end) fails part of the way; the file keeps what was written, as after any failure.
    OstrelRun run({order("PO-1")});
    RunOptions limited;
    limited.fileSizeLimit = 200;
    RunResult r = run.to(run.dir() / "out.x12", limited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err),
              "Error - Failure in writing output file " + (run.dir() / "out.x12") + ": File too large\n");
    EXPECT_EQ(run.control(), kEmptyControl);
    EXPECT_EQ(run.output().size(), 200u);
    EXPECT_EQ(undated(run.output()).rfind(kIsa + "000000001*", 0), 0u);
    EXPECT_EQ(entriesOf(run.dir().path()), (std::set<std::string>{"ACME-PO-850-004010.xml", "home", "in", "out.x12"}));
}

// The interchange file is written under a temporary name beside its target. A failed
// document puts it in place as it stands (the sets before and the first segments of the
// failed one); a complete interchange is put in place only after its control numbers
// have been recorded.
TEST(OstrelControlNumbers, TheInterchangeTakesItsNameOnlyOnceComplete) {
    OstrelRun run({order("PO-1"), order("PO-2", "<XYZ/>")});
    writeFile(run.dir() / "out.x12", "an earlier interchange");
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err), "XYZ Element not in group grammar for TS850\n");
    const std::string failed = undated(run.output());
    EXPECT_EQ(failed.rfind(kOrderInterchangeStart + "ST*850*0001~" + kOrderSegments + "SE*9*0001~ST*850*0002~BEG*", 0),
              0u)
        << failed;
    EXPECT_EQ(failed.find("~GE*"), std::string::npos);
    EXPECT_EQ(run.control(), kEmptyControl);
    EXPECT_EQ(entriesOf(run.dir().path()), (std::set<std::string>{"ACME-PO-850-004010.xml", "home", "in", "out.x12"}));

    // Complete: in place, with the permissions of the file it replaces, nothing beside it.
    OstrelRun complete({order("PO-1")});
    writeFile(complete.dir() / "out.x12", "an earlier interchange");
    fs::permissions(complete.dir() / "out.x12", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(complete().exitCode, 0);
    EXPECT_EQ(undated(complete.output()),
              kOrderInterchangeStart + "ST*850*0001~" + kOrderSegments + "SE*9*0001~GE*1*1~IEA*1*000000001~");
    EXPECT_EQ(fs::status(complete.dir() / "out.x12").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(complete.control().find("LastInterchangeNumber=\"1\""), std::string::npos);
    EXPECT_EQ(entriesOf(complete.dir().path()),
              (std::set<std::string>{"ACME-PO-850-004010.xml", "home", "in", "out.x12"}));
}

// When the control file cannot be saved (a full disk, a read-only TAVHOME), an
// interchange file is not put in place: its numbers would be sent again by the next run.
// The target stays as it was (absent, or an earlier file); a device cannot be taken
// back, and the run says that what it holds has numbers that were not recorded.
TEST(OstrelControlNumbers, AnInterchangeWhoseNumbersCannotBeRecordedIsNotPutInPlace) {
    // A control file larger than the disk allows (a comment makes it so), or one in a
    // directory the run may not write (the run is then made unprivileged, so that this
    // binds when the tests run as root).
    const std::string padded = "<EDIControl><!-- " + std::string(2000, 'x') + " --><X12OutboundControl/></EDIControl>";
    struct Case {
        std::string label;
        bool readOnly;
        std::string output;  // in the run's directory, or a path as it stands
        bool existing;
    };
    const std::vector<Case> cases = {
        {"full disk, new file", false, "out.x12", false},        {"full disk, earlier file", false, "out.x12", true},
        {"full disk, device", false, "/dev/null", false},        {"read-only home, new file", true, "out.x12", false},
        {"read-only home, earlier file", true, "out.x12", true}, {"read-only home, device", true, "/dev/null", false},
    };
    // Where the checkout lies below a directory only its owner may enter, no other user
    // can run the program: the read-only cases then say so and are passed over.
    const bool unprivilegedRuns =
        unprivilegedCanRun(PROGRAM_NAME, {testing_support::sourceRoot() + "/schemas/FileDescription.xsd"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.readOnly && !unprivilegedRuns) {
            std::cout << "[ SKIPPED  ] " << c.label << ": the checkout cannot be reached by an unprivileged user\n";
            continue;
        }
        const std::string control = c.readOnly ? kEmptyControl : padded;
        OstrelRun run({order("PO-1")}, descriptionText(), control);
        const TempDir& dir = run.dir();
        const bool device = c.output.front() == '/';
        const std::string output = device ? c.output : dir / c.output;
        if (c.existing) writeFile(output, "an earlier interchange");
        RunOptions options;
        if (c.readOnly) {
            // Open to the unprivileged run, but for the home directory.
            fs::permissions(dir.path(), fs::perms::all);
            if (c.existing)
                fs::permissions(
                    output, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
            fs::permissions(dir / "home", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
            options.unprivileged = true;
        } else {
            options.fileSizeLimit = 1024;
        }
        RunResult r = run.to(output, options);
        fs::permissions(dir / "home", fs::perms::owner_all);
        EXPECT_EQ(r.exitCode, 1);
        const std::string path = dir / "home/EDIControl.xml";
        const std::string why = c.readOnly ? "no temporary file: Permission denied" : "write failed: File too large";
        const std::string outcome =
            device ? "Error - The control numbers of the interchange written to " + output +
                         " were not recorded; the next run uses them again, so do not send this interchange\n"
                   : "Error - The interchange is not written to " + output +
                         ", which is left as it was: its control numbers could not be recorded\n";
        EXPECT_EQ(withoutLocation(r.err), "Failure in saving output XML Document: " + path + "\nError - Cannot save " +
                                              path + ": " + why + "\n" + outcome);
        EXPECT_EQ(r.out, "Processing document...\n" + (dir / "in/doc1.xml") +
                             "\n1 Documents Processed\nAbnormal "
                             "Termination\n");
        EXPECT_EQ(run.control(), control);
        if (device) continue;
        if (c.existing)
            EXPECT_EQ(run.output(), "an earlier interchange");
        else
            EXPECT_FALSE(fs::exists(output));
        std::set<std::string> expected = {"ACME-PO-850-004010.xml", "home", "in"};
        if (c.existing) expected.insert("out.x12");
        EXPECT_EQ(entriesOf(dir.path()), expected);
        EXPECT_EQ(entriesOf(dir / "home"), std::set<std::string>{"EDIControl.xml"});
    }

    // Through a device that takes it, the numbers are recorded after the last byte.
    OstrelRun device({order("PO-1")});
    RunResult r = device.to("/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(device.control().find("LastInterchangeNumber=\"1\""), std::string::npos);
}

// Every text and CDATA piece of an element or component is its value; one holding
// elements fails its segment unless it is described as a composite, and an element no
// description names fails whatever it holds.
TEST(OstrelConversion, AnElementIsAllItsTextAndHoldsElementsOnlyAsAComposite) {
    using Outcome = testing_support::FieldTextShape::Outcome;
    struct Place {
        std::string name;
        std::string text;  // in order("PO-1")
        std::string segment;
    };
    const std::vector<Place> places = {{"BEG03", "<BEG03>PO-1</BEG03>", "BEG*00*SA*PO-1**20240314~"},
                                       {"REF04-02", "<REF04-02>EAST</REF04-02>", "REF*DP***19>EAST~"}};
    for (const Place& place : places) {
        for (const auto& shape : testing_support::fieldTextShapes()) {
            SCOPED_TRACE(place.name + ": " + shape.what);
            std::string document = order("PO-1");
            document.replace(document.find(place.text), place.text.size(),
                             "<" + place.name + ">" + shape.content + "</" + place.name + ">");
            OstrelRun run({document});
            const RunResult r = run();
            if (shape.outcome == Outcome::HoldsElement) {
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(withoutLocation(r.err),
                          "Error - Element " + place.name + " holds elements but is not described as a composite\n");
                EXPECT_EQ(run.control(), kEmptyControl);
                continue;
            }
            ASSERT_EQ(r.exitCode, 0) << r.err;
            std::string segment = place.segment;
            const std::string old =
                place.name == "BEG03" ? "PO-1" : (shape.outcome == Outcome::Absent ? ">EAST" : "EAST");
            segment.replace(segment.find(old), old.size(), shape.value);
            std::string segments = kOrderSegments;
            segments.replace(segments.find(place.segment), place.segment.size(), segment);
            EXPECT_NE(run.output().find("~ST*850*0001~" + segments + "SE*9*0001~"), std::string::npos) << run.output();
        }
    }
    for (const std::string unknown : {"<BEG99>x</BEG99>", "<BEG99><b>x</b></BEG99>"}) {
        std::string document = order("PO-1");
        document.replace(document.find("<BEG05>"), 0, unknown);
        OstrelRun run({document});
        const RunResult r = run();
        EXPECT_EQ(r.exitCode, 1) << unknown;
        EXPECT_EQ(withoutLocation(r.err), "BEG99 Field Element not in Record Grammar for BEG\n") << unknown;
    }
}

}  // namespace

namespace {

// A setting the run needs and the description lacks: the COM report stays as it was, and
// the Location line names the element it belongs in, with its line (where its start tag
// ends, as the XML layer counts), and what to add; after the place in the input, when the
// failure concerns a document.
TEST(OstrelConversion, AMissingSettingNamesWhereItGoesAndWhatToAdd) {
    struct Case {
        const char* what;
        std::string from, to;
        std::string missing;  // the setting named by the report
        std::string location;
    };
    const std::string d = "{d}";
    const std::vector<Case> cases = {
        {"no Delimiters",
         "  <Delimiters>\n    <SegmentTerminator value=\"~\"/>\n    <ElementSeparator value=\"*\"/>\n    "
         "<ComponentSeparator value=\"&gt;\"/>\n  </Delimiters>\n",
         "", "SegmentTerminator",
         d + " line 6, <X12FileDescription>: no SegmentTerminator element; fix: add <Delimiters><SegmentTerminator "
             "value=\"~\"/></Delimiters> inside it"},
        {"a SegmentTerminator outside Delimiters", "<Delimiters>\n    <SegmentTerminator value=\"~\"/>",
         "<SegmentTerminator value=\"~\"/>\n  <Delimiters>", "SegmentTerminator",
         d + " line 9, <Delimiters>: no SegmentTerminator element; the <SegmentTerminator> on line 8 stands outside "
             "it; fix: move it inside it"},
        {"no SegmentTerminator in Delimiters", "    <SegmentTerminator value=\"~\"/>\n", "", "SegmentTerminator",
         d + " line 8, <Delimiters>: no SegmentTerminator element; fix: add <SegmentTerminator value=\"~\"/> inside "
             "it"},
        {"no ElementSeparator", "    <ElementSeparator value=\"*\"/>\n", "", "ElementSeparator",
         d + " line 6, <X12FileDescription>: no ElementSeparator element; fix: add <ElementSeparator value=\"*\"/> "
             "inside it, or inside its Delimiters"},
        {"no ReceiverID", "    <ReceiverID value=\"BUYER\"/>\n", "", "ReceiverID",
         d + " line 13, <ISAInformation>: no ReceiverID element; fix: add <ReceiverID value=\"...\"/> inside it"},
        {"no STInformation", "  <STInformation>\n    <TransactionSetIDCode value=\"850\"/>\n  </STInformation>\n", "",
         "STInformation",
         "{in}, line 1; " + d +
             " line 6, <X12FileDescription>: no STInformation element; fix: add <STInformation> inside it, with "
             "TransactionSetIDCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OstrelRun run({order("PO-1")}, descriptionText(c.from, c.to));
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1);
        std::string location = c.location;
        location.replace(location.find(d), d.size(), run.dir() / "ACME-PO-850-004010.xml");
        // A setting read for a document's transaction set: the document's place comes first.
        if (const std::size_t at = location.find("{in}"); at != std::string::npos)
            location.replace(at, 4, run.dir() / "in/doc1.xml");
        EXPECT_EQ(r.err, "COM Error\nCode = 80004003\nMessage = Invalid pointer\nSource = XML DOM\nDescription = " +
                             c.missing + " is missing\nLocation - " + location + "\n");
    }
}

}  // namespace
