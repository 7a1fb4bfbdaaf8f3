// SPDX-License-Identifier: Apache-2.0
// Describe x12 end to end: several kinds of transaction set in several interchanges and
// files, with loops, composites and other delimiters, described under the names Vastrin
// opens; Vastrin converts every sample with -v (the schemas found beside the
// descriptions) and Ostrel writes each transaction set's segments back. A kind whose
// description exists is left alone. And the command lines Describe refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

// Interchanges with * between elements, > between components and ~ and a line feed after
// every segment, unless a set of delimiters is given.
struct Delimiters {
    // The segment terminator is no field: the builders below write ~ and a line feed themselves.
    char element = '*';
    char component = '>';
    // Goes into ISA11. In version 00401 that element holds the standards identifier U and no
    // separator; from 00501 on it holds the repetition separator, as in kPipe.
    char repetition = 'U';
    std::string version = "00401";
};

// Every element has the fixed width of an ISA segment, which transactionSets() relies on to find
// the delimiters by position. So `control` must have nine characters and the version five; any
// other length would shift the component separator and the terminator.
std::string isa(const Delimiters& d, const std::string& control) {
    const std::string e(1, d.element);
    return "ISA" + e + "00" + e + "          " + e + "00" + e + "          " + e + "ZZ" + e + "ACME           " + e +
           "ZZ" + e + "BUYER          " + e + "240314" + e + "0915" + e + d.repetition + e + d.version + e + control +
           e + "0" + e + "T" + e + d.component + "~\n";
}

// `segments` hold their delimiters already written out, so the sets passed in must have been
// written with the delimiters in `d`. The same `control` goes into GS06 and GE02, which have to
// agree.
std::string group(const Delimiters& d, const std::string& gs01, const std::string& st01, const std::string& gs08,
                  const std::vector<std::vector<std::string>>& sets, const std::string& control) {
    const std::string e(1, d.element);
    std::string text = "GS" + e + gs01 + e + "ACME" + e + "BUYER" + e + "20240314" + e + "0915" + e + control + e +
                       "X" + e + gs08 + "~\n";
    int number = 0;
    for (const auto& segments : sets) {
        // Numbers start again at 0001 in each group. The fixed prefix gives the usual four digits
        // for up to nine sets.
        const std::string st02 = "000" + std::to_string(++number);
        text += "ST" + e + st01 + e + st02 + "~\n";
        for (const std::string& segment : segments) text += segment + "~\n";
        // The count includes ST and SE themselves: kOrder2 with its four segments gives SE*6*0002.
        text += "SE" + e + std::to_string(segments.size() + 2) + e + st02 + "~\n";
    }
    // GE01 is the number of transaction sets in the group, so an added set is counted without
    // further change.
    return text + "GE" + e + std::to_string(sets.size()) + e + control + "~\n";
}

// The trailer repeats the control number of the ISA and counts the groups, so the envelope is
// consistent for any list of groups.
std::string interchange(const Delimiters& d, const std::vector<std::string>& groups, const std::string& control) {
    std::string text = isa(d, control);
    for (const std::string& g : groups) text += g;
    return text + "IEA" + std::string(1, d.element) + std::to_string(groups.size()) + std::string(1, d.element) +
           control + "~\n";
}

// Takes the defaults of the struct. A const object without an initializer needs them: a new field
// of a built-in type without a default value would no longer compile here.
const Delimiters kStar;

// The lengths checked in the first test come from these values and those of the other two orders.
// HOSE, 2 M makes PID05 nine characters long, EAST makes REF04-02 four, and 4.75 makes PO104
// three, as the decimal point is not counted. The two runs of N1, N3, N4 and the two of PO1, PID
// are what makes loops of them.
const std::vector<std::string> kOrder1 = {"BEG*00*SA*PO-1**20240314",
                                          "REF*DP*118**19>EAST",
                                          "DTM*002*20240320*0915",
                                          "N1*ST*ACME DC*92*DC04",
                                          "N3*1 MAIN ST",
                                          "N4*DAYTON*OH*45402",
                                          "N1*BT*ACME",
                                          "N3*PO BOX 7",
                                          "N4*DAYTON*OH*45401",
                                          "PO1*1*12*EA*4.75",
                                          "PID*F****CLAMP",
                                          "PO1*2*3*CA*21.4",
                                          "PID*F****HOSE, 2 M",
                                          "CTT*2"};
// Its quantity 100 is the longest one and sets the MaxLength 3 of PO102. It also lacks REF, DTM,
// N3, N4 and PID, so the description must let a set do without them.
const std::vector<std::string> kOrder2 = {"BEG*00*SA*PO-2**20240315", "N1*ST*ACME DC", "PO1*1*100*EA*12.5", "CTT*1"};
// In a second interchange: an element position no other set has (PO107).
const std::vector<std::string> kOrder3 = {"BEG*00*SA*PO-3**20240316", "PO1*1*1*EA*9.99**VN*X-1", "CTT*1"};
const std::vector<std::string> kInvoice = {"BIG*20240320*INV-7", "IT1*1*12*EA*4.75", "IT1*2*3*CA*21.4", "TDS*11119"};
// Another file, other delimiters, version 5010 with a repetition separator: HL loops.
const Delimiters kPipe{'|', '!', '^', "00501"};
// Written with the delimiters of kPipe and to be used with them alone. The third element of LIN is
// plain in the first item and has two components in the second, X-2!A, and the description must
// then make it a composite.
const std::vector<std::string> kShipment = {"BSN|00|SHP-1|20240320|1500",
                                            "HL|1||S",
                                            "TD1|CTN25|2",
                                            "N1|ST|ACME DC",
                                            "HL|2|1|O",
                                            "PRF|PO-1",
                                            "HL|3|2|I",
                                            "LIN|1|VN|X-1",
                                            "SN1|1|12|EA",
                                            "HL|4|2|I",
                                            "LIN|2|VN|X-2!A",
                                            "SN1|2|3|CA",
                                            "CTT|4"};

// The 850 sets are spread over both interchanges, with an 810 group between them, so one
// description has to gather its samples across groups and interchanges. The control numbers 1, 2
// and 3 keep the groups apart.
std::string fileA() {
    return interchange(kStar,
                       {group(kStar, "PO", "850", "004010", {kOrder1, kOrder2}, "1"),
                        group(kStar, "IN", "810", "004010", {kInvoice}, "2")},
                       "000000001") +
           interchange(kStar, {group(kStar, "PO", "850", "004010", {kOrder3}, "3")}, "000000002");
}
std::string fileB() { return interchange(kPipe, {group(kPipe, "SH", "856", "005010", {kShipment}, "4")}, "000000003"); }

// The segments between each ST and SE of an interchange file, each element and
// component in a list of its own (so that two interchanges with other delimiters
// compare), in order.
std::vector<std::vector<std::string>> transactionSets(const std::string& text) {
    // Works on what isa() builds as well as on what Ostrel writes, so both sides of a comparison
    // go through the same reading.
    std::vector<std::vector<std::string>> sets;
    // In an ISA segment of fixed width the element separator is character 3, the component
    // separator 104 and the terminator 105, counted from 0. They are read once, from the first
    // ISA, so all interchanges in the text must share them. at() throws on a text too short to
    // hold an ISA, such as an empty file.
    const char element = text.at(3);
    const char component = text.at(104);
    const char terminator = text.at(105);
    // Points at the set being filled, or is null outside ST and SE, which is how ISA, GS, GE and
    // IEA are passed over. Adding a set may move the others in memory, so the pointer is taken
    // anew right after each emplace_back.
    std::vector<std::string>* current = nullptr;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(terminator, at);
        // A last piece without terminator runs to the end of the text, and `at` then lies beyond
        // it and ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string segment = text.substr(at, end - at);
        // The line feed after a terminator is still at the front of the next segment, so it is
        // stripped there. After the last segment just that line feed remains, an empty segment
        // outside any set.
        at = end + 1;
        while (!segment.empty() && (segment.front() == '\n' || segment.front() == '\r')) segment.erase(0, 1);
        std::string canonical;
        // LIN|2|VN|X-2!A becomes LIN+2+VN+X-2:A, and so equals the same segment written with * and
        // >. Sample values must not contain + or : themselves, or they would look like separators.
        for (const char c : segment) canonical += c == element ? '+' : c == component ? ':' : c;
        if (canonical.rfind("ST+", 0) == 0) {
            // ST and SE mark the limits of a set and are not kept, so control numbers and segment
            // counts take no part in the comparison.
            sets.emplace_back();
            current = &sets.back();
        } else if (canonical.rfind("SE+", 0) == 0) {
            current = nullptr;
        } else if (current != nullptr) {
            current->push_back(canonical);
        }
    }
    return sets;
}

// Steps on by one character after a match, so overlapping matches count as well.
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// A temporary directory with both sample files, an empty desc/ for the descriptions and home/ for
// Ostrel. describe() has to run before description() and roundTrip(), which read what it left in
// desc/.
class X12Run {
public:
    X12Run() {
        writeFile(dir_ / "a.x12", fileA());
        writeFile(dir_ / "b.x12", fileB());
        fs::create_directory(dir_ / "desc");
        fs::create_directory(dir_ / "home");
        fs::copy_file(testing_support::sourceRoot() + "/examples/x12/EDIControl.xml", dir_ / "home/EDIControl.xml");
    }
    // Checks nothing itself, so that tests can use it for runs that must fail. The order of
    // `files` is kept, and the messages on the output follow it.
    RunResult describe(const std::vector<std::string>& files, const std::string& directory = "desc/") {
        std::vector<std::string> args = {"x12", dir_ / directory};
        for (const std::string& file : files) args.push_back(dir_ / file);
        return runProgram("Describe", args);
    }
    std::string description(const std::string& kind) const { return readFile(dir_ / ("desc/" + kind + ".xml")); }
    std::string path(const std::string& name) const { return dir_ / name; }

    // Vastrin -v on the file, then Ostrel -v on each group directory with its kind's
    // description: the transaction sets written back.
    std::vector<std::vector<std::string>> roundTrip(const std::string& file,
                                                    const std::vector<std::pair<std::string, std::string>>& groups) {
        // Vastrin makes the group directories below this one, and the files Ostrel writes are put
        // beside them: a.x12.out/ACMEPO gives a.x12.out/ACMEPO.x12.
        const std::string out = dir_ / (file + ".out");
        fs::create_directory(out);
        const RunResult vastrin = runProgram("Vastrin", {dir_ / file, out, dir_ / "desc/", "-v"});
        EXPECT_EQ(vastrin.exitCode, 0) << vastrin.err;
        // Vastrin must also be silent: the exit code alone would let a message on a successful run
        // go unseen.
        EXPECT_EQ(vastrin.err, "");
        std::vector<std::vector<std::string>> back;
        RunOptions options;
        options.setEnv["TAVHOME"] = dir_ / "home";
        // The sets are collected in the order of `groups`, so a caller lists the directories in
        // the order the groups have in the file, or the comparison with transactionSets() fails
        // although every set came back.
        for (const auto& [directory, kind] : groups) {
            const std::string written = out + "/" + directory + ".x12";
            const RunResult ostrel =
                runProgram("Ostrel", {out + "/" + directory, written, dir_ / ("desc/" + kind + ".xml"), "-v"}, options);
            EXPECT_EQ(ostrel.exitCode, 0) << ostrel.err;
            for (auto& set : transactionSets(readFile(written))) back.push_back(std::move(set));
        }
        return back;
    }

private:
    TempDir dir_;
};

TEST(DescribeX12, EveryKindIsDescribedAndItsSamplesComeBack) {
    X12Run run;
    // Both files in one run: each kind gets its description from all the samples found, and the
    // delimiters of one file must not leak into the descriptions of the other.
    const RunResult r = run.describe({"a.x12", "b.x12"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    // The kinds in the order in which they first appear in the input. The second 850 group adds no
    // further lines. A name joins sender, functional code, transaction set and version: GS02,
    // GS01, ST01 and GS08.
    for (const char* kind : {"ACME-PO-850-004010", "ACME-IN-810-004010", "ACME-SH-856-005010"})
        expected += "Description written: " + run.path(std::string("desc/") + kind + ".xml") +
                    "\nSchema written: " + run.path(std::string("desc/") + kind + ".xsd") + "\n";
    EXPECT_EQ(r.out, expected + "Normal completion\n");

    // Loops where runs repeat with the same first segment, a composite, the types the
    // values allow, every position any sample holds, the envelope of the interchange.
    const std::string order = run.description("ACME-PO-850-004010");
    // Pieces of the exact text, with the order of the attributes and, in the first one, the line
    // break and the indentation. A change in how Describe lays out its files shows up here even if
    // the meaning stays the same.
    for (const char* piece :
         {"<GroupDescription ElementName=\"N1Loop\" TagValue=\"N1\">\n      <SegmentDescription ElementName=\"N1\"",
          "<GroupDescription ElementName=\"PO1Loop\" TagValue=\"PO1\">",
          "<CompositeStructureDescription FieldNumber=\"4\" ElementName=\"REF04\">",
          "ElementName=\"REF04-02\" DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"4\" Truncatable=\"false\"",
          "ElementName=\"BEG05\" DataType=\"X12-DT\" MinLength=\"8\" MaxLength=\"8\"",
          "ElementName=\"DTM03\" DataType=\"X12-TM\" MinLength=\"1\" MaxLength=\"4\"",
          "ElementName=\"PO102\" DataType=\"X12-N0\" MinLength=\"1\" MaxLength=\"3\" Truncatable=\"false\"",
          "ElementName=\"PO104\" DataType=\"X12-R\" MinLength=\"1\" MaxLength=\"3\" Truncatable=\"false\"",
          "ElementName=\"PID05\" DataType=\"X12-AN\" MinLength=\"1\" MaxLength=\"9\" Truncatable=\"false\"",
          "ElementName=\"PO107\"", "<SenderID value=\"ACME\"/>", "<Grammar ElementName=\"TS850\">",
          "<SchemaLocationURL value=\"ACME-PO-850-004010.xsd\"/>"})
        EXPECT_NE(order.find(piece), std::string::npos) << piece;
    // kOrder1 has an N3 in both of its N1 runs. One description of it shows that the runs were
    // merged into a single loop and not described one after the other.
    EXPECT_EQ(count(order, "<SegmentDescription ElementName=\"N3\""), 1u);
    const std::string shipment = run.description("ACME-SH-856-005010");
    // The separators and the version have to come from the ISA of b.x12, as none of them is a
    // default in this test.
    for (const char* piece :
         {"<ElementSeparator value=\"|\"/>", "<ComponentSeparator value=\"!\"/>", "<RepetitionSeparator value=\"^\"/>",
          "<VersionNumber value=\"00501\"/>", "<GroupDescription ElementName=\"HLLoop\" TagValue=\"HL\">",
          "<CompositeStructureDescription FieldNumber=\"3\" ElementName=\"LIN03\">"})
        EXPECT_NE(shipment.find(piece), std::string::npos) << piece;
    // HL loops follow one another: none inside another.
    EXPECT_EQ(count(shipment, "<GroupDescription"), 1u);

    // ACMEPO.2 is the directory of the second 850 group, which has the same sender and functional
    // code as the first. It is listed last because its group is the last in the file: orders 1 and
    // 2, the invoice, then order 3.
    EXPECT_EQ(run.roundTrip("a.x12", {{"ACMEPO", "ACME-PO-850-004010"},
                                      {"ACMEIN", "ACME-IN-810-004010"},
                                      {"ACMEPO.2", "ACME-PO-850-004010"}}),
              transactionSets(fileA()));
    EXPECT_EQ(run.roundTrip("b.x12", {{"ACMESH", "ACME-SH-856-005010"}}), transactionSets(fileB()));
}

TEST(DescribeX12, AKindWithADescriptionIsLeftAloneAndNoFileIsWrittenOver) {
    X12Run run;
    // A text that is no description at all, so any rewriting would show when it is read again
    // below.
    writeFile(run.path("desc/ACME-PO-850-004010.xml"), "mine");
    // The directory named without its separator is the directory.
    RunResult r = run.describe({"a.x12"}, "desc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Description left alone, it exists: " + run.path("desc/ACME-PO-850-004010.xml") +
                         "\nDescription written: " + run.path("desc/ACME-IN-810-004010.xml") +
                         "\nSchema written: " + run.path("desc/ACME-IN-810-004010.xsd") + "\nNormal completion\n");
    EXPECT_EQ(readFile(run.path("desc/ACME-PO-850-004010.xml")), "mine");
    // A kind that is left alone gets no schema either: one made from the samples need not fit the
    // description that was already there.
    EXPECT_FALSE(fs::exists(run.path("desc/ACME-PO-850-004010.xsd")));

    // A schema without its description is not written over: the run writes nothing.
    fs::remove(run.path("desc/ACME-IN-810-004010.xml"));
    // Now the 810 schema of the first run is the one file left. The 850 has nothing in its way and
    // comes first in the input, so its absence after the run shows that the check for existing
    // files comes before any writing.
    fs::remove(run.path("desc/ACME-PO-850-004010.xml"));
    r = run.describe({"a.x12"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - " + run.path("desc/ACME-IN-810-004010.xsd") +
                         " exists already; it is not written over (remove it, or name another output)\n");
    EXPECT_FALSE(fs::exists(run.path("desc/ACME-PO-850-004010.xml")));
    EXPECT_FALSE(fs::exists(run.path("desc/ACME-IN-810-004010.xml")));
}

TEST(DescribeX12, InterchangesVastrinCannotReadAreRefused) {
    X12Run run;
    // Starts with GS, so there is no ISA to read delimiters from.
    writeFile(run.path("bad.x12"), "GS*PO*ACME~\n");
    // Cut just before the first SE: the ISA, the GS and the whole content of the first order are
    // intact, and only the end of the set is lacking. The search includes the * because SE also
    // occurs within the text HOSE.
    writeFile(run.path("cut.x12"), fileA().substr(0, fileA().find("SE*")));
    const struct {
        const char* file;
        std::string err;
    } cases[] = {
        {"missing.x12", "Failure in opening input file " + run.path("missing.x12") + "\n"},
        {"bad.x12", "Error - The input " + run.path("bad.x12") + " holds no complete interchange\n"},
        {"cut.x12", "Error - invalid interchange, missing required control segments: No SE segment\n"},
    };
    for (const auto& c : cases) {
        // The good file comes first, so a program that wrote descriptions while reading would
        // leave some behind before it met the bad one.
        const RunResult r = run.describe({"a.x12", c.file});
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_EQ(testing_support::withoutLocation(r.err), c.err) << c.file;
        EXPECT_EQ(r.out, "Abnormal Termination\n") << c.file;
    }
    // Checked after all three runs, which share the directory: a refused input leaves no output,
    // not even for the kinds of a.x12.
    EXPECT_TRUE(fs::is_empty(run.path("desc")));
}

TEST(DescribeArguments, AUseWithItsArgumentsOrTheUsage) {
    // The whole output of a wrong call, compared exactly, so a change to the usage text has to be
    // made here too.
    const std::string usage =
        "Usage: Describe schema FileDescriptionDocument.xml Schema.xsd\n"
        "or Describe csv Sample.csv FileDescriptionDocument.xml\n"
        "or Describe x12 DescriptionDirectory/ Interchange.x12 [more.x12 ...]\n"
        "or Describe -h\n";
    // Too few arguments, too many, an unknown use, and unknown options after arguments that are
    // otherwise right: -v belongs to the converting programs and Describe does not take it.
    const std::vector<std::vector<std::string>> wrong = {{},
                                                         {"schema"},
                                                         {"schema", "a.xml"},
                                                         {"schema", "a.xml", "b.xsd", "c"},
                                                         {"csv", "a.csv"},
                                                         {"x12", "d/"},
                                                         {"tables", "a", "b"},
                                                         {"x12", "d/", "a.x12", "-v"},
                                                         {"schema", "a.xml", "b.xsd", "-x"}};
    for (const auto& args : wrong) {
        const RunResult r = runProgram("Describe", args);
        // The arguments are printed because the rows have no label, and the empty one could not be
        // told from the others.
        EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(args);
        EXPECT_EQ(r.out, usage) << testing::PrintToString(args);
        EXPECT_EQ(r.err, "") << testing::PrintToString(args);
    }
    // -h wins wherever it stands: the second call is a complete x12 use with files that do not
    // exist, and must still print the help and succeed.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h"}, std::vector<std::string>{"x12", "d/", "a.x12", "b.x12", "-h"}}) {
        const RunResult r = runProgram("Describe", args);
        EXPECT_EQ(r.exitCode, 0);
        // The help has to begin with the usage. The last line feed is left out of the comparison,
        // so the help may go on in the same line.
        EXPECT_EQ(r.out.rfind(usage.substr(0, usage.size() - 1), 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Files that exist are never written over"), std::string::npos);
    }
    // The description is never written over by its schema.
    TempDir dir;
    // A copy, because the run names it as its output: if the refusal ever broke, the fixture would
    // be overwritten for all other tests.
    fs::copy_file(std::string(FIXTURE_DIR) + "/Orders.xml", dir / "Orders.xml");
    const RunResult r = runProgram("Describe", {"schema", dir / "Orders.xml", dir / "Orders.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - The output file " + dir / "Orders.xml" + " is the input " + dir / "Orders.xml" +
                         "; it is not written over\n");
}

}  // namespace
