// SPDX-License-Identifier: Apache-2.0
// Vastrin end to end: interchanges with loops, composites, several groups and several
// interchanges, line breaks, acknowledgments, validation, envelope warnings, and the
// errors that end a run, on the small purchase-order description of the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::locationLines;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::withoutLocation;
using testing_support::writeFile;

// FIXTURE_DIR and PROGRAM_NAME are macros that this source does not define, so both have to come
// from the build. The result is a plain string, so it can be handed to the filesystem calls as
// well as to the description helpers.
std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }

// The fixture description with its own schema found wherever the copy is.
std::string descriptionText() { return description_xml::descriptionFile(fixture("ACME-PO-850-004010.xml")); }

// ----- building interchanges: * between elements, > between components, ~ and a line
// feed after every segment.

std::string isa(const std::string& control = "000000001") {
    // X12 gives the interchange header a fixed width, so the blanks here are data: with a
    // nine-character control number the text up to and including ~ is 106 characters, and the line
    // feed makes 107. Tests rely on both numbers, for example where isa().substr(0, 105) drops the
    // terminator, or where the segment after the header is expected at byte offset 107.
    return "ISA*00*          *00*          *ZZ*ACME           *ZZ*BUYER          *240314*0915*U*00401*" + control +
           "*0*T*>~\n";
}

// The order of the members matters, because tests use aggregate initialisation: Set{"0001",
// kOrder} gives the control number and the segments and leaves id at 850, while a third value such
// as "810" replaces it. A segment is written here without its terminator, which transactionSet()
// adds.
struct Set {
    std::string control = "0001";
    std::vector<std::string> segments;
    std::string id = "850";
};

// The control number goes into both ST02 and SE02 just as it stands, blanks included, so a set
// built here agrees with itself. A test that wants a disagreement edits the finished text.
std::string transactionSet(const Set& set) {
    std::string text = "ST*" + set.id + "*" + set.control + "~\n";
    for (const std::string& segment : set.segments) text += segment + "~\n";
    // SE01 counts the ST and the SE as well as the segments between them, hence the 2: the nine
    // segments of kOrder give SE*11, and a set of two segments gives SE*4.
    return text + "SE*" + std::to_string(set.segments.size() + 2) + "*" + set.control + "~\n";
}

// The defaults fit the fixture description ACME-PO-850-004010.xml, whose name is made of GS02,
// GS01, ST01 and GS08. A test that passes another gs01 or gs02 therefore asks for another
// description file, and has to add it with addDescription() unless its absence is the point.
std::string group(const std::vector<Set>& sets, const std::string& control = "1001", const std::string& gs01 = "PO",
                  const std::string& gs02 = "ACME") {
    // GS08 is fixed at 004010, the last part of the description's file name, and the control
    // number is repeated in GE02 below so that the two agree.
    std::string text = "GS*" + gs01 + "*" + gs02 + "*BUYER*20240314*0915*" + control + "*X*004010~\n";
    for (const Set& set : sets) text += transactionSet(set);
    // GE01 is the number of sets passed in, so two sets give GE*2. The program copies this stated
    // number into its acknowledgment, apart from its own count.
    return text + "GE*" + std::to_string(sets.size()) + "*" + control + "~\n";
}

// The control number appears in ISA13 and again in IEA02. An empty list of groups is allowed and
// gives the header followed directly by IEA*0, which is 107 + 17 = 124 bytes; the test with text
// after the IEA segment depends on that length.
std::string interchange(const std::vector<std::string>& groups, const std::string& control = "000000001") {
    std::string text = isa(control);
    for (const std::string& g : groups) text += g;
    return text + "IEA*" + std::to_string(groups.size()) + "*" + control + "~\n";
}

// These nine segments follow ISA, GS and ST, so they are segments 4 to 12 of an interchange that
// begins with this order: BEG is 4, REF is 5, the first N3 is 7, the second PO1 is 11 and CTT is
// 12. Several tests expect those numbers, and others search for a segment by its exact text, so a
// change here has to be followed through them.
const std::vector<std::string> kOrder = {
    "BEG*00*SA*PO-1**20240314", "REF*DP*118**19>EAST", "N1*ST*ACME DC*92*DC04", "N3*1 MAIN ST", "N1*BT*ACME",
    "PO1*1*12*EA*4.75",         "PID*F****CLAMP",      "PO1*2*3*CA*21.4",       "CTT*2"};

// This is compared byte for byte with the converted kOrder. Elements that are empty in the input,
// such as BEG04 and REF03, have no tag at all; a date such as 20240314 is written 2024-03-14; and
// a new N1Loop or PO1Loop opens at every N1 or PO1, so that the N3 belongs to the first N1 and the
// PID to the first PO1.
const std::string kOrderDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<TS850 xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"../TS850.xsd\">"
    "<BEG><BEG01>00</BEG01><BEG02>SA</BEG02><BEG03>PO-1</BEG03><BEG05>2024-03-14</BEG05></BEG>"
    "<REF><REF01>DP</REF01><REF02>118</REF02><REF04><REF04-01>19</REF04-01><REF04-02>EAST</REF04-02></REF04></REF>"
    "<N1Loop><N1><N101>ST</N101><N102>ACME DC</N102><N103>92</N103><N104>DC04</N104></N1>"
    "<N3><N301>1 MAIN ST</N301></N3></N1Loop>"
    "<N1Loop><N1><N101>BT</N101><N102>ACME</N102></N1></N1Loop>"
    "<PO1Loop><PO1><PO101>1</PO101><PO102>12</PO102><PO103>EA</PO103><PO104>4.75</PO104></PO1>"
    "<PID><PID01>F</PID01><PID05>CLAMP</PID05></PID></PO1Loop>"
    "<PO1Loop><PO1><PO101>2</PO101><PO102>3</PO102><PO103>CA</PO103><PO104>21.4</PO104></PO1></PO1Loop>"
    "<CTT><CTT01>2</CTT01></CTT></TS850>\n";

// Builds the acknowledgment of a run without -k, which has no entry per transaction set. The
// sender's GE01 and the counted number are separate parameters because they can differ: ge01 "3"
// with count "1" gives AK902 = 3 but AK903 = AK904 = 1. One count fills both AK903 and AK904,
// since without -k a group is acknowledged when every set in it was converted.
std::string acknowledgment(const std::string& gs01, const std::string& gs06, const std::string& ge01,
                           const std::string& count) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TS997><AK1><AK101>" + gs01 + "</AK101><AK102>" + gs06 +
           "</AK102></AK1><AK9><AK901>A</AK901><AK902>" + ge01 + "</AK902><AK903>" + count + "</AK903><AK904>" + count +
           "</AK904></AK9></TS997>\n";
}

// The last line on standard output of a run that ended on an error; a run that reaches its end
// prints "Normal completion" there instead.
const std::string kAbnormal = "Abnormal Termination\n";

// The size is compared before the subtraction, because size() is unsigned: for an output shorter
// than the line, the start position would wrap round to a huge value and compare() would throw
// instead of giving false.
bool endsAbnormally(const RunResult& r) {
    return r.exitCode == 1 && r.out.size() >= kAbnormal.size() &&
           r.out.compare(r.out.size() - kAbnormal.size(), kAbnormal.size(), kAbnormal) == 0;
}

// One run of Vastrin in a fresh directory: in.x12, the descriptions in desc/, the output
// directory out/ (created, with the documents' schema).
class VastrinRun {
public:
    // The schema is copied to out/ because the documents name it as ../TS850.xsd and are written
    // one level lower, for instance in out/ACMEPO/. Neither the group directories nor FA_Out are
    // made here: the program creates them itself and stops if one exists already.
    explicit VastrinRun(const std::string& input) {
        writeFile(dir_ / "in.x12", input);
        fs::create_directory(dir_ / "desc");
        writeFile(dir_ / "desc/ACME-PO-850-004010.xml", descriptionText());
        fs::create_directory(dir_ / "out");
        fs::copy_file(fixture("TS850.xsd"), dir_ / "out/TS850.xsd");
    }
    // Another description file, from the fixture with `from` replaced by `to`.
    void addDescription(const std::string& name, const std::string& from = "", const std::string& to = "") {
        // Starts from the fixture text each time, so changes made by earlier calls do not add up.
        // With `from` empty the copy is left as it is, which serves to give the same description
        // to another sender or group type.
        std::string text = descriptionText();
        if (!from.empty()) {
            const std::size_t at = text.find(from);
            // A fatal assertion leaves just this function, not the test that called it. The test
            // then goes on without the new description, so its later failures are to be read after
            // this one.
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        // The name may be one that is there already: passing ACME-PO-850-004010.xml replaces the
        // description that the constructor wrote, which is how tests run the standard order
        // against an altered description.
        writeFile(dir_ / ("desc/" + name), text);
    }
    // Runs the program on this object's directory, with the options after the three path
    // arguments. Calling it twice on one object uses the same output directory again, and the
    // second run then stops at the FA_Out that the first one left; a test that wants a second
    // clean run makes a second VastrinRun.
    RunResult operator()(const std::vector<std::string>& options = {}) {
        // The description argument ends in a slash because the program puts the file name directly
        // behind it, as a prefix. That a directory without the slash works too is tested on its
        // own.
        std::vector<std::string> args = {input(), dir_ / "out", dir_ / "desc/"};
        args.insert(args.end(), options.begin(), options.end());
        testing_support::RunOptions run;
        run.workingDirectory = dir_.path().string();
        return runProgram(PROGRAM_NAME, args, run);
    }
    // The same string that is passed as first argument, which matters because the Location lines
    // repeat the input path as it was given.
    std::string input() const { return dir_ / "in.x12"; }
    // Gives a path below the output directory without checking that it exists. out("") keeps the
    // trailing slash, so it can stand for {out} in an expected message such as
    // {out}ACMEPO/TS8500001.xml.
    std::string out(const std::string& name) const { return dir_ / ("out/" + name); }
    std::string body(const std::string& name) const { return readFile(out(name)); }
    bool has(const std::string& name) const { return fs::exists(out(name)); }
    // The files below out/ (the schema left out), relative and sorted.
    std::vector<std::string> files() const {
        // Only regular files are collected, so a directory that was created but left empty does
        // not show up. An expected list without FA_Out/ACME-PO.xml therefore says that no
        // acknowledgment was written, not that FA_Out is missing.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out"))
            if (entry.is_regular_file() && entry.path().filename() != "TS850.xsd")
                names.push_back(fs::relative(entry.path(), dir_ / "out").string());
        // Directory iteration has no defined order, so the names are sorted for a stable
        // comparison. The order is by byte: a dot comes before a slash, which puts
        // ACMEPO.2/TS8500001.xml ahead of ACMEPO/TS8500001.xml in the expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    const TempDir& dir() const { return dir_; }

private:
    // Each object owns a directory of its own, so the rule that an output directory serves a
    // single run cannot make one VastrinRun disturb another within the same test.
    TempDir dir_;
};

// The widest check of a run that succeeds: the full report on standard output, the names of all
// files, one document and the acknowledgment. It runs with -v, so the documents are also validated
// against the schema that the constructor copied.
TEST(VastrinConversion, ConvertsAnInterchangeIntoDocumentsAndAcknowledgments) {
    Set second;
    // The blanks are deliberate. The report shows the control number as it was sent, with its
    // blanks, while the file name uses it without them: TS850 and 0002 give TS8500002.xml.
    second.control = " 0002 ";
    // PO101 is left empty between two separators, so the set also covers an optional element that
    // is missing. Two segments give the 4 that the report states as Included Segments.
    second.segments = {"BEG*00*SA*PO-2**20240315", "PO1**1*EA"};
    VastrinRun run(interchange({group({Set{"0001", kOrder}, second})}));
    RunResult r = run({"-v"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string setReport = "    Processing Transaction Set\n        Transaction Set ID:     850\n";
    // The report is compared as a whole, including trailing blanks: the interchange's sender and
    // receiver are printed at their padded width of 15 characters, whereas those of the group have
    // no padding to show. The set counts are 9 + 2 = 11 and 2 + 2 = 4, with ST and SE included.
    EXPECT_EQ(
        r.out,
        "** Processing X12 Interchange ** \n"
        "    Sender ID:         ACME           \n"
        "    Receiver ID:       BUYER          \n"
        "    Date:              240314\n"
        "    Time:              0915\n"
        "    Control Number:    000000001\n"
        "    Production/Test:   T\n\n"
        "  Processing Functional Group\n"
        "      Group Type ID:     PO\n"
        "      Sender ID:         ACME\n"
        "      Receiver ID:       BUYER\n"
        "      Date:              20240314\n"
        "      Time:              0915\n"
        "      Control Number:    1001\n"
        "      Agency:            X\n"
        "      Version/Release:   004010\n\n" +
            setReport + "        Control Number:         0001\n\n    Saving to: " + run.out("ACMEPO/TS8500001.xml") +
            "\n    Processed Transaction Set\n"
            "        Included Segments:      11\n"
            "        Control Number:         0001\n\n" +
            setReport + "        Control Number:          0002 \n\n    Saving to: " + run.out("ACMEPO/TS8500002.xml") +
            "\n    Processed Transaction Set\n"
            "        Included Segments:      4\n"
            "        Control Number:          0002 \n\n"
            "  Processed Functional Group\n"
            "      Included Sets:     2\n"
            "      Control Number:    1001\n\n"
            "Processed X12 Interchange\n"
            "    Included Groups    1\n"
            "    Control Number:    000000001\n\n"
            "Normal completion\n");
    EXPECT_EQ(run.files(),
              (std::vector<std::string>{"ACMEPO/TS8500001.xml", "ACMEPO/TS8500002.xml", "FA_Out/ACME-PO.xml"}));
    EXPECT_EQ(run.body("ACMEPO/TS8500001.xml"), kOrderDocument);
    // Both sets were converted, so the stated and the counted number are 2. The blanks in the
    // second control number leave no trace here, because without -k the acknowledgment names no
    // single set.
    EXPECT_EQ(run.body("FA_Out/ACME-PO.xml"), acknowledgment("PO", "1001", "2", "2"));
}

TEST(VastrinConversion, LineEndsAfterTerminatorsAndAByteOrderMarkAreNoData) {
    // Carriage return and line feed after every terminator, the ISA included; and none.
    std::string crlf;
    // Each line feed gets a carriage return in front of it, so the terminator ~ is followed by two
    // bytes that have to be passed over, after the ISA segment just as elsewhere.
    for (const char c : interchange({group({Set{"0001", kOrder}})})) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // With the line feeds gone, every segment starts directly behind the ~ of the one before it.
    // This is the opposite extreme to the CRLF text: nothing at all may be expected between two
    // segments.
    std::string oneLine;
    for (const char c : interchange({group({Set{"0001", kOrder}})}))
        if (c != '\n') oneLine += c;
    // The third input puts a UTF-8 byte-order mark before the header. The fixed layout of the ISA
    // segment must then be measured from behind the three bytes of the mark, or none of its
    // separators would be where they are expected.
    for (const std::string& input : {crlf, oneLine, "\xEF\xBB\xBF" + oneLine}) {
        VastrinRun run(input);
        RunResult r = run();
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(run.body("ACMEPO/TS8500001.xml"), kOrderDocument);
    }
}

TEST(VastrinConversion, SegmentTerminatorThatIsALineEndIsNotSkipped) {
    // With the line feed as terminator an empty line is an empty segment, not a line end.
    std::string text = interchange({group({Set{"0001", {"BEG*00*SA*PO-1**20240314", "PO1**1*EA"}}})});
    // Leaving out each ~ makes the line feed behind it the terminator. The header keeps its 106
    // characters, with the line feed now as the last one, which is where the program takes the
    // terminator from.
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '~') lf += text[i];
    VastrinRun run(lf);
    ASSERT_EQ(run().exitCode, 0);
    EXPECT_TRUE(run.has("ACMEPO/TS8500001.xml"));

    const std::size_t at = lf.find("PO1");
    // One more line feed in front of PO1 forms an empty segment between BEG and PO1. It ends the
    // run of the set's segments, so the program looks for the SE there and reports that it is
    // missing, rather than passing over the line feed as it does when ~ is the terminator.
    VastrinRun empty(lf.substr(0, at) + "\n" + lf.substr(at));
    RunResult r = empty();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err),
              "Error - invalid interchange, missing required control segments: No SE segment\n");
}

TEST(VastrinConversion, GroupsOfOneNameAreNumberedAndInterchangesFollowEachOther) {
    Set other;
    other.segments = {"BEG*00*SA*PO-9**20240316", "PO1**1*EA"};
    // Both groups have the same sender and type, so both would go to ACMEPO. The second becomes
    // ACMEPO.2 with the acknowledgment ACME-PO.2.xml, which keeps the two documents named
    // TS8500001.xml apart.
    const std::string first = interchange({group({Set{"0001", kOrder}}, "1001"), group({other}, "1002")});
    // The numbering goes on over the border between interchanges, so the PO group here becomes
    // ACMEPO.3. The FA group has a name of its own and starts without a number; it gets no
    // acknowledgment, as the expected file list shows.
    const std::string second = interchange({group({other}, "2001"), group({other}, "2002", "FA")}, "000000002");
    // The line end between the two interchanges is passed over. Other text in that place would end
    // the run, as the case "junk after IEA" shows.
    VastrinRun run(first + "\r\n" + second);
    // The group type is part of the description's file name, so the group with GS01 = FA needs
    // this file even though its content is the unchanged fixture.
    run.addDescription("ACME-FA-850-004010.xml");
    RunResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(run.files(),
              (std::vector<std::string>{"ACMEFA/TS8500001.xml", "ACMEPO.2/TS8500001.xml", "ACMEPO.3/TS8500001.xml",
                                        "ACMEPO/TS8500001.xml", "FA_Out/ACME-PO.2.xml", "FA_Out/ACME-PO.3.xml",
                                        "FA_Out/ACME-PO.xml"}));
    EXPECT_NE(r.out.find("    Saving to: " + run.out("ACMEPO.3/TS8500001.xml") + "\n"), std::string::npos);
    // Group 2001 is the third PO group of the run, so this pins down that the number in the file
    // name and the control number inside belong together.
    EXPECT_EQ(run.body("FA_Out/ACME-PO.3.xml"), acknowledgment("PO", "2001", "1", "1"));
    EXPECT_EQ(run.body("ACMEPO/TS8500001.xml"), kOrderDocument);
}

TEST(VastrinConversion, InterchangeLevelSegmentsBeforeTheFirstGroup) {
    std::string text = interchange({group({Set{"0001", kOrder}})});
    // TA1 segments are turned into files of their own, while ISB and ISE leave no output. The
    // first TA1 has blanks round its control number, which appear neither in the file name nor in
    // TA101; the second has no TA105, so its document has no tag for it.
    const std::string ta1 = "ISB*1~\nTA1* 000000077 *240314*0915*A*000~\nISE*1~\nTA1*78*240314*0916*R~\n";
    // Inserting at the length of isa() puts the text directly behind the header's line feed and
    // before the GS, the place for segments that belong to the interchange as a whole.
    text.insert(isa().size(), ta1);
    VastrinRun run(text);
    RunResult r = run({"-v"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(run.body("FA_Out/TA1-000000077.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TA1><TA101>000000077</TA101><TA102>240314</TA102>"
              "<TA103>0915</TA103><TA104>A</TA104><TA105>000</TA105></TA1>\n");
    EXPECT_EQ(run.body("FA_Out/TA1-78.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TA1><TA101>78</TA101><TA102>240314</TA102>"
              "<TA103>0916</TA103><TA104>R</TA104></TA1>\n");
    EXPECT_EQ(run.body("ACMEPO/TS8500001.xml"), kOrderDocument);

    // An interchange of acknowledgments alone.
    VastrinRun only(isa() + "TA1*000000077*240314*0915*A*000~\nIEA*0*000000001~\n");
    // IEA directly after a TA1 is accepted, and IEA*0 agrees with the count of no groups. A header
    // with nothing at all behind it is an error instead, as the case "no GS" shows.
    ASSERT_EQ(only().exitCode, 0);
    EXPECT_EQ(only.files(), std::vector<std::string>{"FA_Out/TA1-000000077.xml"});
}

TEST(VastrinConversion, EnvelopeCountsThatDisagreeAreWarnedAbout) {
    std::string text = interchange({group({Set{"0001", kOrder}})});
    // Changes `text` through the captured reference, first occurrence only. The fatal assertion
    // inside returns from the lambda and not from the test, so a search text that is not found
    // would show up again as a difference in the warnings below.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // Count and control number are falsified together at each of the three levels, which is why
    // two warnings per trailer are expected, six in all, in the order in which SE, GE and IEA are
    // read. The true count is 11: nine segments and the ST and SE.
    replace("SE*11*0001", "SE*12*0002");
    replace("GE*1*1001", "GE*3*1009");
    replace("IEA*1*000000001", "IEA*2*000000002");
    VastrinRun run(text);
    RunResult r = run();
    // Disagreeing trailers are warnings and not errors: the run still converts the set, writes the
    // acknowledgment and exits with 0.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err,
              "Warning - SE01 is 12 but 11 segments were counted\n"
              "Warning - SE02 is 0002 but ST02 is 0001\n"
              "Warning - GE01 is 3 but 1 transaction sets were counted\n"
              "Warning - GE02 is 1009 but GS06 is 1001\n"
              "Warning - IEA01 is 2 but 1 functional groups were counted\n"
              "Warning - IEA02 is 000000002 but ISA13 is 000000001\n");
    // The acknowledgment repeats what the sender stated.
    EXPECT_EQ(run.body("FA_Out/ACME-PO.xml"), acknowledgment("PO", "1001", "3", "1"));
}

TEST(VastrinConversion, ValidationFailureKeepsEarlierDocumentsAndWritesNoAcknowledgment) {
    Set bad;
    bad.control = "0002";
    // BEG01 = 99 fits the description but is not among the values that the schema lists, 00 and
    // 01. The set therefore converts, and only the check that -v adds can reject it.
    bad.segments = {"BEG*99*SA*PO-2**20240315", "PO1**1*EA"};
    VastrinRun run(interchange({group({Set{"0001", kOrder}, bad})}));
    RunResult r = run({"-v"});
    EXPECT_EQ(r.exitCode, 1);
    // rfind() with position 0 matches at the very start or not at all, so this tests for a prefix.
    // The rest of the report, with the reason and the location, is checked in full by another
    // test.
    EXPECT_EQ(r.err.rfind("Validation Error of " + run.out("ACMEPO/TS8500002.xml") + "\n", 0), 0u) << r.err;
    // The list holds neither the invalid document nor an acknowledgment: the first set's document
    // stays, since it was complete before the second set failed.
    EXPECT_EQ(run.files(), std::vector<std::string>{"ACMEPO/TS8500001.xml"});

    // Without -v the same interchange converts.
    VastrinRun plain(interchange({group({Set{"0001", kOrder}, bad})}));
    // The description alone is satisfied with 99, so without -v nothing compares the value with
    // the schema and the same input succeeds.
    EXPECT_EQ(plain().exitCode, 0);

    // -v needs a schema location in every description.
    VastrinRun none(interchange({group({Set{"0001", kOrder}})}));
    // This replaces the description from the constructor by one without its schema location. The
    // order itself is valid, so the failure that follows comes from the missing setting and not
    // from the document.
    none.addDescription("ACME-PO-850-004010.xml", "<SchemaLocationURL value=\"../TS850.xsd\"/>", "");
    RunResult n = none({"-v"});
    EXPECT_EQ(n.exitCode, 1);
    EXPECT_EQ(withoutLocation(n.err), "Error - Validation invalid with no schema URL specified\n");
}

// Runs that fail: the lines on standard error (the location aside) and whether the
// location names a segment.
TEST(VastrinConversion, ErrorsEndTheRun) {
    // The cases below are put together from these pieces, each stopping or going wrong one step
    // later than the one before. `body` holds two segments, which is why the SE written behind it
    // says 4.
    const std::string gs = "GS*PO*ACME*BUYER*20240314*0915*1001*X*004010~\n";
    const std::string st = "ST*850*0001~\n";
    const std::string missing = "Error - invalid interchange, missing required control segments: ";
    const std::string body = "BEG*00*SA*PO-1**20240314~\nPO1**1*EA~\n";
    struct Case {
        std::string name;
        std::string input;
        std::string err;
    };
    // Some inputs depend on their lengths. The header with the short sender is 11 characters too
    // short, and the 11 x fill it up to 106, so that the layout check is reached and names
    // character 40, the separator right behind ACME. In the case of GS, 7 elements are found
    // because the empty GS03 is not counted. In the trailing separator case, position 15 is the
    // length of BEG*00*SA*PO-1*.
    const std::vector<Case> cases = {
        {"empty", "", "Error - The input holds no interchange: it is empty\n"},
        {"short", isa().substr(0, 50),
         "Error - The input ends within the interchange header: 50 of its 106 characters\n"},
        {"not ISA", "ISB" + isa().substr(3),
         "Error - Not an interchange header segment for X12\n" + ("ISB" + isa().substr(3, 103)) + "\n"},
        {"ISA not fixed width",
         "ISA*00*          *00*          *ZZ*ACME*ZZ*BUYER          *240314*0915*U*00401*000000001*0*T*>~" +
             std::string(11, 'x') + "\n",
         "Error - Interchange header is not in its fixed layout of 106 characters: character 40 should not be the "
         "element separator *\n"
         "ISA*00*          *00*          *ZZ*ACME*ZZ*BUYER          "
         "*240314*0915*U*00401*000000001*0*T*>~xxxxxxxxxxx\n"},
        {"no GS", isa(), missing + "GS\n"},
        {"neither GS nor IEA", isa() + "ST*850*1~\n", missing + "IEA\n"},
        {"no ST", isa() + gs, missing + "ST\n"},
        {"no GE", isa() + gs + "IEA*1*000000001~\n", missing + "GE\n"},
        {"no SE", isa() + gs + st + body, missing + "No SE segment\n"},
        {"nothing after SE", isa() + gs + st + body + "SE*4*0001~\n", missing + "No GS or GE segment following SE\n"},
        {"nothing after GE", isa() + gs + st + body + "SE*4*0001~\nGE*1*1001~\n", missing + "GS or IEA\n"},
        {"GS too short", isa() + "GS*PO*ACME**20240314*0915*1001*X*004010~\n",
         "Error - insufficient elements in control segment: \nExpected:  8  Found: 7 in GS\n"
         "GS*PO*ACME**20240314*0915*1001*X*004010\n"},
        {"not in grammar", isa() + gs + st + "BEG*00*SA*PO-1**20240314~\nXYZ*1~\n",
         "Record or Group Element not in Document Grammar: XYZ\n"},
        {"backwards", isa() + gs + st + "PO1**1*EA~\nBEG*00*SA*PO-1**20240314~\n",
         "Record or Group Element not in Document Grammar: BEG\n"},
        {"too many elements", isa() + gs + st + "BEG*00*SA*PO-1**20240314*X~\n",
         "6  Field not in Record Grammar for BEG\nBEG*00*SA*PO-1**20240314*X\n"},
        {"trailing separator", isa() + gs + st + "BEG*00*SA*PO-1*~\n",
         "Error parsing EDI segment: \nElement position in segment: 4\nComponent element position in composite: 0\n"
         "Character position in segment: 15\nBEG*00*SA*PO-1*\n"},
        {"component in a simple element", isa() + gs + st + "BEG*00*SA*PO>1~\n",
         "Error - Element 3 of segment BEG holds a component separator but is not described as a composite\n"
         "BEG*00*SA*PO>1\n"},
        {"no description", isa() + "GS*IN*ACME*BUYER*20240314*0915*1001*X*004010~\nST*810*0001~\n", ""},
        {"unsafe GS02", isa() + "GS*PO*../x*BUYER*20240314*0915*1001*X*004010~\n",
         "Error - GS02 value ../x cannot be part of a file name: it holds a slash, a backslash or a control "
         "character, or is . or ..\n"},
        {"unsafe ST02", isa() + gs + "ST*850*..~\n",
         "Error - ST02 value .. cannot be part of a file name: it holds a slash, a backslash or a control "
         "character, or is . or ..\n"},
        {"GS01 too long", isa() + "GS*ABCDEFGHIJKLMNOPQRST*ACME*BUYER*20240314*0915*1001*X*004010~\n",
         "Error - GS01 value longer than 19 characters: ABCDEFGHIJKLMNOPQRST\n"},
        {"TA1 control number", isa() + "TA1*A12*240314*0915*A*000~\n",
         "Error - TA101 of the TA1 segment is not an interchange control number of one to nine digits: A12\n"},
        {"same ST02 twice", isa() + gs + st + body + "SE*4*0001~\n" + st + body + "SE*4*0001~\n",
         "Error - The output file {out}ACMEPO/TS8500001.xml was written before in this run; it is not replaced\n"},
        {"junk after IEA", interchange({}) + "\nxyz\n",
         "Error - The input holds more after the IEA segment than line ends, and it is not an interchange header "
         "(byte offset 125): xyz\\x0A\n"},
    };
    // Each case gets its own directory, so an output directory left by one failure cannot be the
    // reason for the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VastrinRun run(c.input);
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1);
        // This case has no text in `err`; just the first line of the report is compared, with the
        // file name made of the group's sender and type and the set's number: ACME, IN, 810 and
        // 004010.
        if (c.name == "no description") {
            EXPECT_EQ(r.err.rfind("Parsing Error of " + (run.dir() / "desc/ACME-IN-810-004010.xml") + "\n", 0), 0u)
                << r.err;
            continue;
        }
        std::string expected = c.err;
        // The output path is not known until the run's directory exists, so the table holds {out}
        // in its place. out("") ends in a slash, which is why the mark is followed directly by
        // ACMEPO.
        if (const std::size_t at = expected.find("{out}"); at != std::string::npos)
            expected.replace(at, 5, run.out(""));
        EXPECT_EQ(withoutLocation(r.err), expected);
        // Every failure names the segment it concerns; what follows an interchange is
        // no segment.
        EXPECT_EQ(locationLines(r.err).size(), c.name == "junk after IEA" ? 0u : 1u) << r.err;
    }
}

// This failure differs from its neighbours in where it is reported: the message goes to standard
// output, right behind the "Saving to" line, and standard error holds nothing but the location.
TEST(VastrinConversion, NoSegmentsAfterSTIsReportedOnStandardOutput) {
    VastrinRun run(isa() + "GS*PO*ACME*BUYER*20240314*0915*1001*X*004010~\nST*850*0001~\n");
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    const std::string line = "Error - invalid interchange, missing required control segments: No segments after ST\n";
    // The two lines are searched for as one string, which also proves their order and that nothing
    // is printed between them.
    EXPECT_NE(r.out.find("    Saving to: " + run.out("ACMEPO/TS8500001.xml") + "\n" + line), std::string::npos)
        << r.out;
    EXPECT_EQ(withoutLocation(r.err), "");
    EXPECT_TRUE(endsAbnormally(r));
}

TEST(VastrinConversion, LocationNamesTheSegmentOfItsInterchange) {
    const std::string first = interchange({group({Set{"0001", kOrder}})});
    // The second interchange fails at its fourth segment (ISA, GS, ST, then this one).
    const std::string second =
        isa("000000002") + "GS*PO*ACME*BUYER*20240314*0915*2001*X*004010~\nST*850*0001~\nXYZ*1~\n";
    // The first interchange is complete, so the failure lies in the second one. The segment number
    // starts again at 1 with each ISA, while the byte offset runs on through the whole input.
    VastrinRun run(first + second);
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    // The segment XYZ*1~ and its line feed are the last 7 bytes of the input, so the total length
    // less 7 is where it begins.
    EXPECT_EQ(locationLines(r.err),
              std::vector<std::string>{"Location - " + run.input() + ", segment 4 at byte offset " +
                                       std::to_string(first.size() + second.size() - 7)});
}

TEST(VastrinConversion, OutputDirectoriesThatExistStopTheRun) {
    VastrinRun run(interchange({group({Set{"0001", kOrder}})}));
    // The directory is made before the run, so the program meets it when it opens the group. By
    // then it has created FA_Out, and the second half of the test makes use of that.
    fs::create_directory(run.out("ACMEPO"));
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err),
              "Failure in creating directory " + run.out("ACMEPO/") + "\nError - File exists\n");

    // A second run into the same output directory stops before reading anything.
    RunResult again = run();
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, kAbnormal);
    EXPECT_EQ(again.err, "Failure in creating directory " + run.out("FA_Out/") + "\nError - File exists\nLocation - " +
                             run.out("FA_Out/") +
                             " is left from an earlier run: each run needs an output directory of its own; fix: "
                             "run again with a new, empty output directory, or remove that directory first\n");
}

TEST(VastrinConversion, DescriptionDirectoryIsAPrefixAndDescriptionsAreReloadedOnChange) {
    // The invoice keeps the default control number 0001, the same as the first order. The two
    // documents do not clash, because the file name starts with the grammar's element name:
    // TS8100001.xml beside TS8500001.xml.
    Set invoice;
    invoice.id = "810";
    invoice.segments = {"BEG*00*SA*IN-1**20240314", "PO1**1*EA"};
    const std::string text =
        interchange({group({Set{"0001", kOrder}, invoice, Set{"0003", {"BEG*00*SA*PO-3**20240314", "PO1**1*EA"}}})});
    VastrinRun run(text);
    // The invoice description names its documents TS810.
    run.addDescription("ACME-PO-810-004010.xml", "<Grammar ElementName=\"TS850\">", "<Grammar ElementName=\"TS810\">");
    RunResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(run.files(), (std::vector<std::string>{"ACMEPO/TS8100001.xml", "ACMEPO/TS8500001.xml",
                                                     "ACMEPO/TS8500003.xml", "FA_Out/ACME-PO.xml"}));

    // Built by hand instead of with VastrinRun, because here the third argument is d/x-, which
    // names no directory at all. The program puts ACME-PO-850-004010.xml directly behind it and so
    // finds d/x-ACME-PO-850-004010.xml.
    TempDir other;
    writeFile(other / "in.x12", interchange({group({Set{"0001", kOrder}})}));
    fs::create_directory(other / "out");
    fs::create_directory(other / "d");
    writeFile(other / "d/x-ACME-PO-850-004010.xml", descriptionText());
    RunResult p = runProgram(PROGRAM_NAME, {other / "in.x12", other / "out", other / "d/x-"});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(readFile(other / "out/ACMEPO/TS8500001.xml"), kOrderDocument);
}

}  // namespace

namespace {

// An element value that is no number of its type, or no date, stops the run with the
// segment and the element in the Location line; an amount written with its point (25.00
// in an X12-N2 element, as many senders do) is the value it states.
TEST(VastrinConversion, ElementValuesAreCheckedAndNamedWithTheirElement) {
    // `from` has to equal one entry of kOrder in full, since the whole segment is exchanged. `to`
    // serves twice: as the new segment, and as the text by which its byte offset is found.
    struct Case {
        std::string what;
        std::string from, to;  // one segment of the order replaced
        std::string err;       // the message
        int segment;
        std::string element;  // as the Location line names it
    };
    // The segment numbers follow from the place in kOrder plus the three segments before it: BEG
    // is 4, the first PO1 is 9, the second is 11 and CTT is 12. A blank DataType rule is not
    // involved here; the values themselves are what fails.
    const std::vector<Case> cases = {
        {"a decimal comma", "PO1*2*3*CA*21.4", "PO1*2*3*CA*21,4",
         "Error - 21,4 is not a number of type X12-R for PO104\n", 11, "element 4 (PO104)"},
        {"a letter in a quantity", "PO1*1*12*EA*4.75", "PO1*1*12O*EA*4.75",
         "Error - 12O is not a number of type X12-R for PO102\n", 9, "element 2 (PO102)"},
        {"an exponent in an implied-decimal count", "CTT*2", "CTT*2E1",
         "Error - 2E1 is not a number of type X12-N2 for CTT01\n", 12, "element 1 (CTT01)"},
        {"a date with separators", "BEG*00*SA*PO-1**20240314", "BEG*00*SA*PO-1**2024-03-14",
         "Error - Date field in incorrect format: 2024-03-14\n", 4, "element 5 (BEG05)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> order = kOrder;
        // std::replace compares whole strings and changes nothing when no entry is equal. A
        // mistyped `from` would therefore leave the order valid, and the case would fail because
        // the run succeeds.
        std::replace(order.begin(), order.end(), c.from, c.to);
        const std::string text = interchange({group({Set{"0001", order}})});
        VastrinRun run(text);
        // CTT01 is made an X12-N2 element in every case, although only the one with the exponent
        // needs it. The plain CTT*2 of the other cases is a valid value of that type, so it does
        // not get in the way.
        run.addDescription("ACME-PO-850-004010.xml", "ElementName=\"CTT01\" DataType=\"X12-N0\"",
                           "ElementName=\"CTT01\" DataType=\"X12-N2\"");
        const RunResult r = run();
        EXPECT_TRUE(endsAbnormally(r)) << r.out;
        // Searching with the ~ added makes sure that the whole segment is met and not a longer one
        // that begins alike. The offset is that of the segment, while the element is named by its
        // number and its name in the description.
        EXPECT_EQ(r.err, c.err + "Location - " + run.input() + ", segment " + std::to_string(c.segment) +
                             " at byte offset " + std::to_string(text.find(c.to + "~")) + ", " + c.element + "\n");
        // The set fails part way through, in one case at its last segment, and still no document
        // may be left under its final name.
        EXPECT_FALSE(run.has("ACMEPO/TS8500001.xml"));
    }

    std::vector<std::string> order = kOrder;
    std::replace(order.begin(), order.end(), std::string("CTT*2"), std::string("CTT*25.00"));
    VastrinRun run(interchange({group({Set{"0001", order}})}));
    run.addDescription("ACME-PO-850-004010.xml", "ElementName=\"CTT01\" DataType=\"X12-N0\"",
                       "ElementName=\"CTT01\" DataType=\"X12-N2\"");
    const RunResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The value keeps both of its decimal places: 25.00 is neither shortened to 25 nor read as a
    // number with two more implied places.
    EXPECT_NE(run.body("ACMEPO/TS8500001.xml").find("<CTT><CTT01>25.00</CTT01></CTT>"), std::string::npos);
}

// A control segment that is missing keeps its message; the location line after it says
// what stands where it was expected: a stray segment, the rest of a segment terminator
// of more than one byte (shown byte by byte), an empty segment, or the end of the input.
TEST(VastrinConversion, WhereAControlSegmentIsMissingTheLocationSaysWhatStandsThere) {
    const std::string gs = "GS*PO*ACME*BUYER*20240314*0915*1001*X*004010";
    const std::string missing = "Error - invalid interchange, missing required control segments: ";
    // The header of isa() ended by the two bytes of a UTF-8 NOT SIGN in place of ~.
    const std::string twoByteIsa = isa().substr(0, 105) + "\xC2\xAC";
    // `missing` is the control segment named in the message, `segment` and `offset` say where it
    // was expected, and `there` is the text in brackets. The message names what should have come,
    // whereas the location describes what came instead.
    struct Case {
        std::string name;
        std::string input;
        std::string missing;
        std::string segment;  // the one the location names
        std::size_t offset;
        std::string there;
    };
    // The offsets follow from the pieces: the header with its line feed is 107 bytes, and the GS
    // of 44 characters with ~ and a line feed adds 46, which gives 153. With the two-byte
    // terminator the header ends at byte 106, where \xC2 is taken as the terminator, so the next
    // segment begins with the left-over \xAC. A long segment is cut after 60 characters: N1* and
    // 57 times A.
    const std::vector<Case> cases = {
        {"two-byte terminator", twoByteIsa + gs + "\xC2\xAC" + "IEA*0*000000001\xC2\xAC", "IEA", "2", 106,
         "found \\xACGS*PO*ACME*BUYER*20240314*0915*1001*X*004010"},
        {"unknown segment after the ISA", isa() + "XYZ*1~\n" + gs + "~\n", "IEA", "2", 107, "found XYZ*1"},
        {"unknown segment after the GS", isa() + gs + "~\nXYZ*1~\n", "GE", "3", 153, "found XYZ*1"},
        {"a long segment, cut", isa() + "N1*" + std::string(100, 'A') + "~\n", "IEA", "2", 107,
         "found N1*" + std::string(57, 'A') + "..."},
        {"an empty segment", isa() + "~\n", "GS", "2", 107, "an empty segment stands there"},
        {"the end of the input", isa(), "GS", "2", 107, "the input ends there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VastrinRun run(c.input);
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1);
        // The whole of standard error is compared, so the message may have no lines besides its
        // location, and the place in brackets has to end that line.
        EXPECT_EQ(r.err, missing + c.missing + "\nLocation - " + run.input() + ", segment " + c.segment +
                             " at byte offset " + std::to_string(c.offset) + " (" + c.there + ")\n");
    }
}

}  // namespace

namespace {

// With -v, a transaction set whose document fails its schema is reported with the
// element concerned and the segment it was made from (for the root, the segment it
// begins with); segments are counted from the interchange header on.
TEST(VastrinConversion, AValidationFailureNamesTheElementAndTheSegment) {
    // The last entry of `sets` is the one that fails, as the test takes the document's name from
    // it. `element` holds the path within the document together with the linking words, which
    // differ for the root: "which begins with" instead of "from".
    struct Case {
        const char* what;
        std::vector<Set> sets;
        std::string segment;  // the segment named, as it begins in the input
        int number;           // its number in the interchange
        std::string reason;
        std::string element;
    };
    const auto order = [](std::vector<std::string> segments) { return Set{"0001", std::move(segments)}; };
    // The numbers count from the ISA as 1. In the loop case BEG is 4, the two N1 are 5 and 6, and
    // the three N3 are 7 to 9, so N3*3 is segment 9 and the third N3 of the second loop. In the
    // last case the first set ends with its SE at 13, so ST is 14, BEG 15 and PO1 16.
    const std::vector<Case> cases = {
        {"a value of a segment",
         {order({"BEG*99*SA*PO-1**20240314", "PO1**1*EA"})},
         "BEG*99",
         4,
         "Element 'BEG01': [facet 'enumeration'] The value '99' is not an element of the set {'00', '01'}.",
         "element /TS850/BEG/BEG01, from "},
        {"a segment in a loop",
         {order({"BEG*00*SA*PO-1**20240314", "N1*ST*A", "N1*BT*B", "N3*1", "N3*2", "N3*3", "PO1**1*EA"})},
         "N3*3",
         9,
         "Element 'N3': This element is not expected.",
         "element /TS850/N1Loop[2]/N3[3], from "},
        {"a composite",
         {order({"BEG*00*SA*PO-1**20240314", "REF*DP*118**19", "PO1**1*EA"})},
         "REF*DP",
         5,
         "Element 'REF04': Missing child element(s). Expected is ( REF04-02 ).",
         "element /TS850/REF/REF04, from "},
        {"the root",
         {order({"BEG*00*SA*PO-1**20240314"})},
         "BEG*00",
         4,
         "Element 'TS850': Missing child element(s). Expected is one of ( REF, N1Loop, PO1Loop ).",
         "element /TS850, which begins with "},
        {"the second transaction set",
         {Set{"0001", kOrder}, Set{"0002", {"BEG*01*SA*PO-2**20240315", "PO1**1"}}},
         "PO1**1~",
         16,
         "Element 'PO1': Missing child element(s). Expected is ( PO103 ).",
         "element /TS850/PO1Loop/PO1, from "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = interchange({group(c.sets)});
        VastrinRun run(input);
        RunResult r = run({"-v"});
        EXPECT_EQ(r.exitCode, 1);
        const std::string document = run.out("ACMEPO/TS850" + c.sets.back().control + ".xml");
        // The document has its declaration on the first line and all its elements on the second,
        // so the line is 2 whichever element fails. That is why the path and the segment are
        // needed to find the cause. The offset is that of the first place where the segment's text
        // occurs, so the text has to be unique up to there.
        EXPECT_EQ(r.err, "Validation Error of " + document + "\n\nReason : \n" + c.reason +
                             "\nPosition in file = 0\nLine             = 2\nPosition in line = 0\n\nLocation - " +
                             c.element + run.input() + ", segment " + std::to_string(c.number) + " at byte offset " +
                             std::to_string(input.find(c.segment)) + "\n");
    }
}

// Replaces the first occurrence alone. It returns a value, and the fatal assertions of GoogleTest
// can be used only in functions that return void; hence the check that goes on, with a condition
// after it that leaves the text unchanged when nothing was found.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the text just put in. Without that step, a replacement that
    // contains the search text would be found again for ever, as with ~ and a line feed replaced
    // by the same two bytes and some blanks. `from` must not be empty, because an empty text is
    // found at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Returns the matching lines in their order, without their line feeds. A last line that has no
// line feed is included too.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        // At the last line without a line feed, `end` is npos and the length handed to substr() is
        // far too large; substr() cuts it at the end of the text, so the line is still taken whole
        // before the loop ends.
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (line.rfind(start, 0) == 0) lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// The warning that goes with a single segment, followed by its location. The closing line that
// begins with "Read with -t" is separate: it gives the count for the run and has no location.
const std::string kTrailingWarning =
    "Warning - Separators that stand for no value at the end of this segment or of one of its composites are "
    "dropped\n";

// Each departure that -t reads as the sender meant it: without -t the run ends (or, for a
// repetition separator, keeps it in the value) as it always did; with -t the document is
// the one of the interchange without the departure, with a warning and its location.
TEST(VastrinTolerance, EachDepartureWithAndWithoutTolerance) {
    // Every case is this text with one departure worked into it, so a run with -t can be held to
    // the same document and acknowledgment each time.
    const std::string clean = interchange({group({Set{"0001", kOrder}})});
    const std::string unpaddedIsa = "ISA*00**00**ZZ*ACME*ZZ*BUYER*240314*0915*U*00401*000000001*0*T*>~\n";
    // Each line end is followed by a tab and a blank, and the last two bytes are then cut off so
    // that the text ends with its line feed as before. The interchange has 15 segments (ISA, GS,
    // ST, the nine of the order, SE, GE and IEA), so 14 terminators are left with blanks behind
    // them, the number in the warning.
    std::string indented = replacedAll(clean, "~\n", "~\n\t ");
    indented.resize(indented.size() - 2);
    // `shown` is smaller than the number of lines in `warnings`, because the closing count has no
    // location. Where blanks follow 14 terminators, for instance, two warnings are shown with
    // their places and the rest are just counted.
    struct Case {
        std::string name;
        std::string input;
        std::string strictErr;  // the first line without -t ("" for a run that succeeds)
        std::string warnings;   // with -t, the location lines left out
        std::size_t shown;      // the warnings shown, each with a location line
    };
    // Some numbers can be followed from the input: the line before the header has 26 characters
    // and two for its line end, which makes the 28 bytes passed over. In the strict messages, "4
    // 3" is element 4 and its component 3, the first one that the description of REF does not
    // have.
    const std::vector<Case> cases = {
        {"trailing element separators", replaced(clean, "N1*BT*ACME~", "N1*BT*ACME**~"), "Error parsing EDI segment: ",
         kTrailingWarning +
             "Warning - Read with -t: 1 segments or composites ended with separators that stand for no value\n",
         1},
        {"trailing component separators", replaced(clean, "19>EAST~", "19>EAST>>~"),
         "4 3  Field not in Record Grammar for REF",
         kTrailingWarning +
             "Warning - Read with -t: 1 segments or composites ended with separators that stand for no value\n",
         1},
        {"a composite ended by separators inside the segment", replaced(clean, "19>EAST~", "19>EAST>*~"),
         "4 3  Field not in Record Grammar for REF",
         kTrailingWarning +
             "Warning - Read with -t: 1 segments or composites ended with separators that stand for no value\n",
         1},
        {"an interchange header not padded", replaced(clean, isa(), unpaddedIsa),
         "Error - Interchange header is not in its fixed layout of 106 characters: character 8 should not be the "
         "element "
         "separator *",
         "Warning - The interchange header is not in its fixed layout of 106 characters: its " +
             std::to_string(unpaddedIsa.size() - 1) +
             " characters are taken element by element at the separator *\n"
             "Warning - Read with -t: 1 interchange headers were not in their fixed layout\n",
         1},
        {"blanks and tabs after terminators", indented, "Error - no segment tag in input segment: ",
         // The first after the ISA, the first in the transaction set (after BEG).
         "Warning - Blanks or tabs after the terminator of this segment are passed over\n"
         "Warning - Blanks or tabs after the terminator of this segment are passed over\n"
         "Warning - Read with -t: 14 segment terminators were followed by blanks or tabs\n",
         2},
        {"text before the interchange header", "Transmission 42 of the day\r\n" + clean,
         "Error - Not an interchange header segment for X12",
         "Warning - The 28 bytes before the interchange header are passed over\n"
         "Warning - Read with -t: 1 inputs began with text before the interchange header\n",
         1},
        {"an empty segment", replaced(clean, "N3*1 MAIN ST~\n", "N3*1 MAIN ST~\n~\n"),
         "Error - no segment tag in input segment: ",
         "Warning - An empty segment (a segment terminator right after another) is passed over\n"
         "Warning - Read with -t: 1 empty segments were passed over\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same input is run twice in separate directories. The strict run shows that the
        // departure really is an error without the option, so the success of the second run is due
        // to -t.
        VastrinRun strict(c.input);
        RunResult s = strict();
        EXPECT_EQ(s.exitCode, 1);
        // Only the first line is compared here, since the lines after it repeat the segment and
        // its location, and other tests check those.
        EXPECT_EQ(s.err.substr(0, s.err.find('\n')), c.strictErr);
        EXPECT_TRUE(endsAbnormally(s));

        VastrinRun tolerant(c.input);
        RunResult t = tolerant({"-t"});
        ASSERT_EQ(t.exitCode, 0) << t.err;
        EXPECT_EQ(withoutLocation(t.err), c.warnings);
        EXPECT_EQ(locationLines(t.err).size(), c.shown);
        // Equal to the document of the clean order, so nothing of the departure has reached the
        // values. The acknowledgment below has GE01 and the count both at 1 for the same reason.
        EXPECT_EQ(tolerant.body("ACMEPO/TS8500001.xml"), kOrderDocument);
        EXPECT_EQ(tolerant.body("FA_Out/ACME-PO.xml"), acknowledgment("PO", "1001", "1", "1"));
    }
}

TEST(VastrinTolerance, ValuesStayTheSendersAndWarningsSayWhere) {
    // The values of an unpadded header are taken as they stand (an empty one stays empty).
    VastrinRun unpadded(replaced(interchange({group({Set{"0001", kOrder}})}), isa(),
                                 "ISA*00**00**ZZ*ACME*ZZ*BUYER*240314*0915*U*00401*000000001*0*T*>~\n"));
    RunResult u = unpadded({"-t"});
    ASSERT_EQ(u.exitCode, 0) << u.err;
    // In contrast to a padded header, the sender appears as ACME with no blanks behind it: the
    // missing padding is not made up for in the report.
    EXPECT_EQ(u.out.rfind("** Processing X12 Interchange ** \n    Sender ID:         ACME\n"
                          "    Receiver ID:       BUYER\n    Date:              240314\n",
                          0),
              0u);
    EXPECT_EQ(locationLines(u.err),
              std::vector<std::string>{"Location - " + unpadded.input() + ", segment 1 at byte offset 0"});

    // A trailing repetition separator (ISA11 of a 5010 header) is no part of the value;
    // without -t it stays in it, as before.
    const std::string withRepetition =
        replaced(replaced(interchange({group({Set{"0001", kOrder}})}), "*U*00401*", "*^*00501*"), "N3*1 MAIN ST~",
                 "N3*1 MAIN ST^~");
    // Without -t the separator named in ISA11 has no effect on the value, so the run succeeds and
    // N301 keeps its ^. This is the one departure here that is not an error in a strict run.
    VastrinRun strict(withRepetition);
    ASSERT_EQ(strict().exitCode, 0);
    EXPECT_NE(strict.body("ACMEPO/TS8500001.xml").find("<N301>1 MAIN ST^</N301>"), std::string::npos);
    VastrinRun tolerant(withRepetition);
    RunResult t = tolerant({"-t"});
    ASSERT_EQ(t.exitCode, 0) << t.err;
    EXPECT_EQ(tolerant.body("ACMEPO/TS8500001.xml"), kOrderDocument);
    // The N3 is segment 7 of the interchange: ISA, GS, ST, BEG, REF, N1, N3.
    const std::size_t n3 = withRepetition.find("N3*");
    EXPECT_EQ(locationLines(t.err), std::vector<std::string>{"Location - " + tolerant.input() +
                                                             ", segment 7 at byte offset " + std::to_string(n3)});

    // An empty segment is not counted: SE01 agrees, and the next segment keeps its number.
    VastrinRun empty(replaced(interchange({group({Set{"0001", kOrder}})}), "N3*1 MAIN ST~\n", "N3*1 MAIN ST~~\n"));
    RunResult e = empty({"-t"});
    ASSERT_EQ(e.exitCode, 0) << e.err;
    // The empty segment begins behind N3*1 MAIN ST~, which is 13 characters long, hence n3 + 13.
    // The offset n3 was found in the other text, but it holds here too, because the changes made
    // there in the header replaced *U*00401* by a text of the same length. The empty segment is
    // named by the number 8, which the N1 after it then keeps.
    EXPECT_EQ(locationLines(e.err), std::vector<std::string>{"Location - " + empty.input() +
                                                             ", segment 8 at byte offset " + std::to_string(n3 + 13)});
}

TEST(VastrinTolerance, OneWarningOfAKindPerTransactionSetThenTheCount) {
    // Three segments of this set end with separators, and each counts once however many it has: N1
    // has two and still adds one. With the BEG of the second set the total is 4.
    Set first{"0001", {"BEG*00*SA*PO-1**20240314*", "N1*ST*ACME DC**", "PO1**1*EA*"}};
    Set second{"0002", {"BEG*00*SA*PO-2**20240315**", "PO1**1*EA"}};
    VastrinRun run(interchange({group({first, second})}));
    RunResult r = run({"-t"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first warning of each set is shown, so there are two for four segments; the others
    // appear in the closing count alone.
    EXPECT_EQ(withoutLocation(r.err),
              kTrailingWarning + kTrailingWarning +
                  "Warning - Read with -t: 4 segments or composites ended with separators that stand for no value\n");
    const std::string text = interchange({group({first, second})});
    // Both locations are those of the BEG, the first such segment in each set. Segment 9 comes
    // from ISA, GS, ST, three segments and SE, which are 1 to 7, then the second ST as 8.
    EXPECT_EQ(locationLines(r.err),
              (std::vector<std::string>{"Location - " + run.input() + ", segment 4 at byte offset " +
                                            std::to_string(text.find("BEG*00*SA*PO-1")),
                                        "Location - " + run.input() + ", segment 9 at byte offset " +
                                            std::to_string(text.find("BEG*00*SA*PO-2"))}));
}

}  // namespace

namespace {

// A failure that the description of the transaction set causes says so on the Location
// line, after the segment: the description file, the element and its line there, and
// after "fix: " what to change.
TEST(VastrinConversion, AFailureCausedByTheDescriptionNamesItsElementAndTheFix) {
    // These literals repeat lines of the fixture description character for character, and so does
    // the indentation that joins them below. addDescription() searches for the joined text as one
    // piece, so a change in the fixture's layout means changing them as well.
    const std::string beg03 =
        "<ElementDescription FieldNumber=\"3\" ElementName=\"BEG03\" DataType=\"X12-AN\" MinLength=\"1\" "
        "MaxLength=\"22\"/>";
    const std::string beg05 =
        "<ElementDescription FieldNumber=\"5\" ElementName=\"BEG05\" DataType=\"X12-DT\" MinLength=\"8\" "
        "MaxLength=\"8\"/>";
    const std::string ref0401 =
        "<ComponentDescription FieldNumber=\"4\" SubFieldNumber=\"1\" ElementName=\"REF04-01\" DataType=\"X12-ID\" "
        "MinLength=\"2\" MaxLength=\"3\"/>";
    const std::string ref0402 =
        "<ComponentDescription FieldNumber=\"4\" SubFieldNumber=\"2\" ElementName=\"REF04-02\" DataType=\"X12-AN\" "
        "MinLength=\"1\" MaxLength=\"30\"/>";
    const std::string indent = "\n        ";
    // An empty `lines` stands for a description that fails its own schema. Its report is long and
    // is checked at its two ends only, whereas for the other cases the whole of standard error is
    // compared.
    struct Case {
        const char* what;
        std::string from, to;
        std::string lines;     // the failure's lines before its location
        std::string segment;   // the segment it concerns, as it begins in the input
        int number;            // and its number
        std::string location;  // what the location says after the segment
    };
    const std::string d = "{d}";
    // The first two cases swap neighbouring descriptions and leave the numbers in them as they
    // are. BEG05 then comes before BEG03, so after element 5 has been matched nothing is left that
    // fits element 3. The line numbers in the expected texts are those of the changed file, so
    // they depend on the layout of the fixture.
    const std::vector<Case> cases = {
        {"elements out of order", beg03 + "\n      " + beg05, beg05 + "\n      " + beg03,
         "3 0  Field not in Record Grammar for BEG\nBEG*00*SA*PO-1**20240314\n", "BEG*", 4,
         d + " line 12, <ElementDescription ElementName=\"BEG03\" FieldNumber=\"3\">: it comes after FieldNumber=\"5\" "
             "(line 11), and descriptions are matched in document order; fix: put the descriptions inside "
             "<SegmentDescription ElementName=\"BEG\"> (line 8) in the order of their FieldNumber"},
        {"components out of order", ref0401 + indent + ref0402, ref0402 + indent + ref0401,
         "4 1  Field not in Record Grammar for REF\nREF*DP*118**19>EAST\n", "REF*", 5,
         d + " line 19, <ComponentDescription ElementName=\"REF04-01\" SubFieldNumber=\"1\">: it comes after "
             "SubFieldNumber=\"2\" (line 18), and descriptions are matched in document order; fix: put the "
             "descriptions inside <CompositeStructureDescription ElementName=\"REF04\"> (line 17) in the order of "
             "their SubFieldNumber"},
        {"a DataType with a blank", "ElementName=\"CTT01\" DataType=\"X12-N0\"",
         "ElementName=\"CTT01\" DataType=\"X12-N 0\"", "", "ST*", 3,
         d + " line 47, <ElementDescription>: the DataType \"X12-N 0\" is not a data type code; fix: write X12-N0 (a "
             "code is compared exactly: no blanks, and in the case shown); the codes are AN (text), N or N0 to N63 (a "
             "number with that many implied decimal places), R (a decimal number), DYYYYMMDD and DMMsDDsYYYY "
             "(dates), and for X12 X12-AN, X12-ID, X12-N, X12-N0 to X12-N63, X12-R, X12-DT (a date) and X12-TM (a "
             "time)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = interchange({group({Set{"0001", kOrder}})});
        VastrinRun run(input);
        run.addDescription("ACME-PO-850-004010.xml", c.from, c.to);
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1);
        std::string location = c.location;
        // The path of the description is known only once the run's directory exists, so {d} is
        // filled in here. It is replaced once, so an expected text may hold it in one place only,
        // and each text has to hold it.
        location.replace(location.find(d), d.size(), run.dir() / "desc/ACME-PO-850-004010.xml");
        const std::string place = "Location - " + run.input() + ", segment " + std::to_string(c.number) +
                                  " at byte offset " + std::to_string(input.find(c.segment)) + "; " + location + "\n";
        if (c.lines.empty()) {
            // The schema's report of the description comes first, as it was.
            EXPECT_EQ(r.err.rfind("Validation Error of " + (run.dir() / "desc/ACME-PO-850-004010.xml") + "\n", 0), 0u)
                << r.err;
            // locationLines() gives the lines without their line feed, which is why the last
            // character of `place` is cut off for the comparison.
            EXPECT_EQ(locationLines(r.err), std::vector<std::string>{place.substr(0, place.size() - 1)});
            // Takes one character more than `place` from the end. It has to be a line feed, so the
            // location stands on a line of its own and is the last thing written.
            EXPECT_EQ(r.err.substr(r.err.size() - place.size() - 1), "\n" + place);
        } else {
            EXPECT_EQ(r.err, c.lines + place);
        }
    }
}

}  // namespace

namespace {

// The description directory: named without its separator it is still that directory;
// a file there is named as such. A group directory left from an earlier run says that
// each run needs an output directory of its own.
TEST(VastrinConversion, DirectoriesOfTheRunAreNamedWhenTheyCannotBeUsed) {
    const std::string text = interchange({group({Set{"0001", kOrder}})});
    {
        VastrinRun run(text);
        // Calls the program directly, because VastrinRun adds the slash to the description
        // directory itself and would hide the case that is tested here.
        const RunResult r = runProgram(PROGRAM_NAME, {run.input(), run.dir() / "out", run.dir() / "desc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(run.body("ACMEPO/TS8500001.xml"), kOrderDocument);
    }
    struct Case {
        std::string what;
        bool groupDirectoryExists;
        std::string descriptions;  // the third argument, below the run's directory
        std::string err;           // {dir}: the run's directory, {st}: the offset of the ST segment
    };
    // The first case shows what the prefix rule does with a file: the description's name is put
    // right behind the file's name, which gives ...004010.xmlACME-PO-850-004010.xml. The report
    // names that path first and then explains that argument 3 is a file. The second case is about
    // the output directory and does not depend on the descriptions.
    const std::vector<Case> cases = {
        {"a description file for the directory", false, "desc/ACME-PO-850-004010.xml",
         testing_support::loadFailureReport("{dir}/desc/ACME-PO-850-004010.xmlACME-PO-850-004010.xml",
                                            "Cannot open {dir}/desc/ACME-PO-850-004010.xmlACME-PO-850-004010.xml: No "
                                            "such file or directory",
                                            "", 0, 0) +
             "Location - {dir}/in.x12, segment 3 at byte offset {st} (nor is there "
             "{dir}/desc/ACME-PO-850-004010.xmlPO-850-004010.xml, the description for any sender); argument 3 "
             "(FileDescriptionDocumentPath), {dir}/desc/ACME-PO-850-004010.xml, is a file\n"},
        {"a group directory of an earlier run", true, "desc/",
         "Failure in creating directory {dir}/out/ACMEPO/\nError - File exists\nLocation - {dir}/out/ACMEPO/ is left "
         "from an earlier run: each run needs an output directory of its own; fix: run again with a new, empty output "
         "directory, or remove that directory first\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VastrinRun run(text);
        if (c.groupDirectoryExists) fs::create_directory(run.out("ACMEPO"));
        const RunResult r = runProgram(PROGRAM_NAME, {run.input(), run.dir() / "out", run.dir() / c.descriptions});
        EXPECT_TRUE(endsAbnormally(r)) << r.out;
        std::string expected = c.err;
        // {dir} occurs several times in one expected text, so the search starts afresh until none
        // is left. This ends because the path put in does not contain the mark itself.
        for (std::size_t at; (at = expected.find("{dir}")) != std::string::npos;)
            expected.replace(at, 5, run.dir().path().string());
        // The description is loaded when the ST segment is read, since ST01 is part of its name,
        // so a description that cannot be opened is reported at that segment.
        if (const std::size_t at = expected.find("{st}"); at != std::string::npos)
            expected.replace(at, 4, std::to_string(text.find("ST*850")));
        EXPECT_EQ(r.err, expected);
    }
}

// The acknowledgment's entry for one transaction set begins with this and is closed by ak5(). Any
// ak3() stands between the two, in the order in which the parts are joined.
std::string ak2(const std::string& st01, const std::string& st02) {
    return "<AK2><AK201>" + st01 + "</AK201><AK202>" + st02 + "</AK202></AK2>";
}

// `position` counts from the ST segment as 1, not from the ISA as the Location lines do: in a set
// of BEG and XYZ, the XYZ is 3 here.
std::string ak3(const std::string& tag, const std::string& position, const std::string& code) {
    return "<AK3><AK301>" + tag + "</AK301><AK302>" + position + "</AK302><AK304>" + code + "</AK304></AK3>";
}

// An accepted set has no AK502, so an empty code leaves the tag out altogether instead of writing
// an empty one.
std::string ak5(const std::string& status, const std::string& code = "") {
    return "<AK5><AK501>" + status + "</AK501>" + (code.empty() ? "" : "<AK502>" + code + "</AK502>") + "</AK5>";
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A group of ten transaction sets: two accepted (one with a wrong SE01), and one rejected
// for each cause the acknowledgment names.
struct Batch {
    std::string input;
    Batch() {
        // The third value sets ST01 to 810, for which this test supplies no description. The
        // control number fits into the series of the sets around it, so the rejection has just
        // this one cause.
        Set invoice{"0007", {"BEG*00*SA*IN-7**20240314"}, "810"};
        input = interchange({group({
            Set{"0001", kOrder}, Set{"0002", {"BEG*00*SA*PO-2**20240314", "XYZ*1"}},  // in no description
            Set{"0003", {"PO1*1*12*EA*4.75", "BEG*00*SA*PO-3**20240314"}},            // BEG out of its place
            Set{"0004", {"BEG*00*SA*PO-4**2024031"}},                                 // no date
            Set{"0005", {"BEG*00*SA*PO-5**20240314*X"}},                              // too many elements
            Set{"0006", {"BEG*00*SA*PO>6**20240314"}},                                // a component separator
            invoice,                                                                  // no description
            Set{"0001", {"BEG*00*SA*PO-8**20240314"}},                                // its document was written
            Set{"0009", {"BEG*00*SA*PO-9**20240314", "REF*DP*118**19>EAST"}},
            Set{"0010", {"REF*DP*118**19>EAST>X"}},  // too many components
        })});
        // This set holds two segments, so SE*4 is right and 9 is wrong. It is changed in the
        // finished text because transactionSet() computes the count. The set is still converted,
        // and is acknowledged with E instead of A.
        input = replaced(input, "SE*4*0009", "SE*9*0009");
    }
};

// Read along with the sets of Batch: an AK3 names the segment, and an AK4 appears where an element
// is at fault, with its number, its component if there is one, and the value as it was sent (PO>6
// is escaped). The set without a description and the one whose document exists already have an AK5
// and nothing else. Ten sets were stated and counted, and two are accepted, since E counts as
// accepted beside A; with some rejected, the group's code is P.
const std::string kBatchAcknowledgment =
    kDeclaration + "<TS997><AK1><AK101>PO</AK101><AK102>1001</AK102></AK1>" + ak2("850", "0001") + ak5("A") +
    ak2("850", "0002") + ak3("XYZ", "3", "6") + ak5("R", "5") + ak2("850", "0003") + ak3("BEG", "3", "2") +
    ak5("R", "5") + ak2("850", "0004") + ak3("BEG", "2", "8") +
    "<AK4><AK401><AK401-01>5</AK401-01></AK401><AK403>8</AK403><AK404>2024031</AK404></AK4>" + ak5("R", "5") +
    ak2("850", "0005") + ak3("BEG", "2", "8") +
    "<AK4><AK401><AK401-01>6</AK401-01></AK401><AK403>3</AK403><AK404>X</AK404></AK4>" + ak5("R", "5") +
    ak2("850", "0006") + ak3("BEG", "2", "8") +
    "<AK4><AK401><AK401-01>3</AK401-01></AK401><AK403>6</AK403><AK404>PO&gt;6</AK404></AK4>" + ak5("R", "5") +
    ak2("810", "0007") + ak5("R", "1") + ak2("850", "0001") + ak5("R", "23") + ak2("850", "0009") + ak5("E", "4") +
    ak2("850", "0010") + ak3("REF", "2", "8") +
    "<AK4><AK401><AK401-01>4</AK401-01><AK401-02>3</AK401-02></AK401><AK403>3</AK403><AK404>X</AK404></AK4>" +
    ak5("R", "5") + "<AK9><AK901>P</AK901><AK902>10</AK902><AK903>10</AK903><AK904>2</AK904></AK9></TS997>\n";

TEST(VastrinKeepGoing, EachRejectedSetIsReportedAndTheRestAreConverted) {
    VastrinRun run(Batch().input);
    RunResult r = run({"-k"});
    // Status 2 tells a run that went through to its end but rejected something from one that broke
    // off, which gives 1. Standard output accordingly ends with "Normal completion", whose 18
    // characters include the line feed.
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() - 18), "Normal completion\n");
    EXPECT_EQ(run.body("FA_Out/ACME-PO.xml"), kBatchAcknowledgment);
    EXPECT_EQ(run.files(),
              (std::vector<std::string>{"ACMEPO/TS8500001.xml", "ACMEPO/TS8500009.xml", "FA_Out/ACME-PO.xml"}));
    EXPECT_EQ(run.body("ACMEPO/TS8500001.xml"), kOrderDocument);
    // Each set's errors as without -k, then the rejection and the set's location.
    EXPECT_EQ(linesStartingWith(r.err, "Rejected - "),
              (std::vector<std::string>{
                  "Rejected - transaction set 0002 of group 1001", "Rejected - transaction set 0003 of group 1001",
                  "Rejected - transaction set 0004 of group 1001", "Rejected - transaction set 0005 of group 1001",
                  "Rejected - transaction set 0006 of group 1001", "Rejected - transaction set 0007 of group 1001",
                  "Rejected - transaction set 0001 of group 1001", "Rejected - transaction set 0010 of group 1001"}));
    const std::string text = Batch().input;
    // Two locations belong to one rejection. The error names the segment at fault, XYZ at 16, and
    // the rejection names the ST of its set at 14; the first set with its ST and SE takes up
    // segments 3 to 13.
    const std::string rejection = "Record or Group Element not in Document Grammar: XYZ\nLocation - " + run.input() +
                                  ", segment 16 at byte offset " + std::to_string(text.find("XYZ*1")) +
                                  "\nRejected - transaction set 0002 of group 1001\nLocation - " + run.input() +
                                  ", segment 14 at byte offset " + std::to_string(text.find("ST*850*0002")) + "\n";
    EXPECT_NE(r.err.find(rejection), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Warning - SE01 is 9 but 4 segments were counted\n"), std::string::npos);

    // The same as a 999.
    VastrinRun as999(Batch().input);
    RunResult n = as999({"-k", "-999"});
    EXPECT_EQ(n.exitCode, 2);
    // The 999 is derived from the 997 to show that the two differ in names alone: the root, and
    // AK3, AK4 and AK5 with their elements, which become IK3, IK4 and IK5. As the prefix is
    // replaced everywhere, AK301 turns into IK301 as well, while AK1, AK2 and AK9 stay as they
    // are.
    std::string expected = replacedAll(kBatchAcknowledgment, "TS997", "TS999");
    for (const std::string segment : {"AK3", "AK4", "AK5"})
        expected = replacedAll(expected, segment, "IK" + segment.substr(2));
    EXPECT_EQ(as999.body("FA_Out/ACME-PO.xml"), expected);
    EXPECT_EQ(expected.rfind(kDeclaration + "<TS999><AK1><AK101>PO</AK101>", 0), 0u);
    EXPECT_NE(expected.find("<AK2><AK201>850</AK201><AK202>0002</AK202></AK2><IK3><IK301>XYZ</IK301>"),
              std::string::npos);

    // Without -k the first failure ends the run, as it always did.
    VastrinRun strict(Batch().input);
    RunResult s = strict();
    EXPECT_TRUE(endsAbnormally(s));
    EXPECT_EQ(withoutLocation(s.err), "Record or Group Element not in Document Grammar: XYZ\n");
    // The set before the failure keeps its document, but there is no acknowledgment, since the
    // group never came to its end.
    EXPECT_EQ(strict.files(), std::vector<std::string>{"ACMEPO/TS8500001.xml"});
}

TEST(VastrinKeepGoing, TheGroupsCodesAndTheExitStatus) {
    struct Case {
        std::string name;
        std::string input;
        std::vector<std::string> options;
        int exitCode;
        std::string ak9;
    };
    // The three inputs differ in what becomes of the sets: all converted, all rejected by the
    // description, or one of two rejected by the schema alone, which takes -v besides -k.
    const std::string one = interchange({group({Set{"0001", kOrder}})});
    const std::string rejected = interchange({group({Set{"0001", {"XYZ*1"}}, Set{"0002", {"XYZ*2"}}})});
    const std::string invalid =
        interchange({group({Set{"0001", kOrder}, Set{"0002", {"BEG*99*SA*PO-2**20240315", "PO1**1*EA"}}})});
    // Together these pin down the group's code: A when all is well, E when a trailer disagrees
    // though every set is accepted, P when some sets are rejected and R when all are. The exit
    // status follows rejections only, so the two cases with E still give 0. An invalid document is
    // rejected without an AK3, as the last case shows.
    const std::vector<Case> cases = {
        {"all accepted",
         one,
         {"-k"},
         0,
         ak2("850", "0001") + ak5("A") + "<AK9><AK901>A</AK901><AK902>1</AK902><AK903>1</AK903><AK904>1</AK904></AK9>"},
        {"GE01 and GE02 disagree",
         replaced(one, "GE*1*1001", "GE*3*1009"),
         {"-k"},
         0,
         ak2("850", "0001") + ak5("A") +
             "<AK9><AK901>E</AK901><AK902>3</AK902><AK903>1</AK903><AK904>1</AK904><AK905>5</AK905>"
             "<AK906>4</AK906></AK9>"},
        {"SE02 disagrees",
         replaced(one, "SE*11*0001", "SE*11*0002"),
         {"-k"},
         0,
         ak2("850", "0001") + ak5("E", "3") +
             "<AK9><AK901>E</AK901><AK902>1</AK902><AK903>1</AK903><AK904>1</AK904></AK9>"},
        {"all rejected",
         rejected,
         {"-k"},
         2,
         ak2("850", "0001") + ak3("XYZ", "2", "6") + ak5("R", "5") + ak2("850", "0002") + ak3("XYZ", "2", "6") +
             ak5("R", "5") + "<AK9><AK901>R</AK901><AK902>2</AK902><AK903>2</AK903><AK904>0</AK904></AK9>"},
        {"an invalid document",
         invalid,
         {"-k", "-v"},
         2,
         ak2("850", "0001") + ak5("A") + ak2("850", "0002") + ak5("R", "5") +
             "<AK9><AK901>P</AK901><AK902>2</AK902><AK903>2</AK903><AK904>1</AK904></AK9>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VastrinRun run(c.input);
        RunResult r = run(c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // The table holds only what follows the group's AK1, since that part is the same in every
        // case; the comparison itself covers the whole file.
        EXPECT_EQ(run.body("FA_Out/ACME-PO.xml"),
                  kDeclaration + "<TS997><AK1><AK101>PO</AK101><AK102>1001</AK102></AK1>" + c.ak9 + "</TS997>\n");
    }
}

TEST(VastrinKeepGoing, AnEnvelopeErrorStillEndsTheRun) {
    // A transaction set without its SE: the GE stands where its segments go on.
    const std::string gs = "GS*PO*ACME*BUYER*20240314*0915*1001*X*004010~\n";
    // The set fails at XYZ and is rejected, and the program then looks for its SE in order to go
    // on with the next set. It meets the GE instead, so it cannot tell where the set ends, and -k
    // does not help with that.
    VastrinRun run(isa() + gs + "ST*850*0001~\nXYZ*1~\nGE*1*1001~\nIEA*1*000000001~\n");
    RunResult r = run({"-k"});
    EXPECT_TRUE(endsAbnormally(r));
    // Both messages are expected: the rejection was reported before the envelope error was met,
    // and it stays in the output although the run then breaks off.
    EXPECT_EQ(withoutLocation(r.err),
              "Record or Group Element not in Document Grammar: XYZ\nRejected - transaction set 0001 of group 1001\n"
              "Error - invalid interchange, missing required control segments: No SE segment\n");
    // The last location belongs to the envelope error and shows the segment found in place of the
    // SE.
    EXPECT_NE(locationLines(r.err).back().find("(found GE*1*1001)"), std::string::npos);
    // Neither a document nor an acknowledgment is left, even though a set had been rejected by
    // then: the acknowledgment is not written for a group that does not reach its end.
    EXPECT_EQ(run.files(), std::vector<std::string>{});
}

// The description for any sender, GS01-ST01-GS08.xml, serves a sender without its own.
TEST(VastrinDescriptions, TheDescriptionForAnySenderWhenTheSenderHasNone) {
    const std::string input =
        interchange({group({Set{"0001", kOrder}}), group({Set{"0001", kOrder}}, "1002", "PO", "OTHER")});
    VastrinRun run(input);
    // The other element name marks which description was used, as it becomes the beginning of the
    // document's file name: TSANY0001.xml can only come from this file.
    run.addDescription("PO-850-004010.xml", "<Grammar ElementName=\"TS850\">", "<Grammar ElementName=\"TSANY\">");
    RunResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // ACME's own description wins; OTHER has none and gets the one for any sender.
    EXPECT_EQ(run.files(), (std::vector<std::string>{"ACMEPO/TS8500001.xml", "FA_Out/ACME-PO.xml",
                                                     "FA_Out/OTHER-PO.xml", "OTHERPO/TSANY0001.xml"}));
    EXPECT_EQ(run.body("ACMEPO/TS8500001.xml"), kOrderDocument);

    // Neither: the report is about the sender's file; the location names the other one.
    const std::string other = interchange({group({Set{"0001", kOrder}}, "1001", "PO", "OTHER")});
    VastrinRun none(other);
    RunResult n = none();
    EXPECT_EQ(n.exitCode, 1);
    const std::string senders = none.dir() / "desc/OTHER-PO-850-004010.xml";
    // The report starts with the file that belongs to the sender, the one looked for first. The
    // fallback is mentioned only in the location, so the reader learns both names under which a
    // description would have been found.
    EXPECT_EQ(n.err.rfind("Parsing Error of " + senders + "\n", 0), 0u) << n.err;
    EXPECT_EQ(locationLines(n.err),
              std::vector<std::string>{"Location - " + none.input() + ", segment 3 at byte offset " +
                                       std::to_string(other.find("ST*850")) + " (nor is there " +
                                       (none.dir() / "desc/PO-850-004010.xml") + ", the description for any sender)"});
}

TEST(VastrinArguments, TheNewOptionsFitBesideThreeOthers) {
    struct Case {
        std::vector<std::string> options;
        bool runs;
    };
    // Up to three -v are accepted beside -t, -k, -999 or -j4, and a fourth -v is refused. The
    // cases with x and -x4 have no more arguments than others that run, so they fail for the
    // unknown word and not for the number. The first case also covers the long spellings -tolerant
    // and -keep.
    const std::vector<Case> cases = {
        {{"-tolerant", "-keep", "-999"}, true},   {{"-v", "-v", "-v", "-t"}, true},
        {{"-k", "-v", "-999", "-v", "-t"}, true}, {{"-v", "-v", "-v", "-v"}, false},
        {{"-t", "-v", "-v", "x"}, false},         {{"-t", "-v", "-v", "-x4"}, false},
        {{"-t", "-v", "-v", "-j4"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.size());
        VastrinRun run(interchange({group({Set{"0001", kOrder}})}));
        RunResult r = run(c.options);
        EXPECT_EQ(r.exitCode, c.runs ? 0 : 1) << r.err;
        // The usage text has to appear exactly when the arguments are refused: the comparison with
        // !c.runs also fails if it is printed in a run that should succeed.
        EXPECT_EQ(r.out.rfind("Usage: Vastrin ", 0) == 0, !c.runs) << r.out;
    }
}

}  // namespace
