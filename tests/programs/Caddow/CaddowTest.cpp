// SPDX-License-Identifier: Apache-2.0
// Caddow end to end: documents and partner directories from CSV records, and every
// way a run can fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using description_xml::CsvOptions;
using testing_support::locationLines;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::withoutLocation;
using testing_support::writeFile;

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Every file below `root`, as paths relative to it, sorted.
std::vector<std::string> filesBelow(const fs::path& root) {
    // A root that does not exist gives an empty list, the same as an empty one; a test that cares
    // about the difference has to look at the directory itself.
    std::vector<std::string> files;
    if (!fs::exists(root)) return files;
    // Directories are left out, so an empty partner directory does not show in the result. The
    // sort is needed because a directory is iterated in no particular order.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Each test works in a temporary directory of its own. The input, the description and any schema
// lie beside "out", where the documents go, so a schema is reached from a document as
// "../Root.xsd".
class Caddow : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(dir_ / "out"); }
    // Writes the input and the description anew and starts the program with the input, the output
    // directory and the description, in this order, then any options. It leaves "out" as it is: a
    // test that runs twice and counts files has to empty it in between.
    RunResult run(const std::string& csv, const CsvOptions& options, std::vector<std::string> extra = {}) {
        writeFile(dir_ / "in.csv", csv);
        writeFile(dir_ / "d.xml", description_xml::csvDescription(options));
        std::vector<std::string> args = {dir_ / "in.csv", out(), dir_ / "d.xml"};
        args.insert(args.end(), extra.begin(), extra.end());
        return testing_support::runProgram(PROGRAM_NAME, args);
    }
    std::string out() const { return dir_ / "out"; }
    std::string outFile(const std::string& name) const { return readFile(dir_.path() / "out" / name); }
    std::vector<std::string> outFiles() const { return filesBelow(dir_.path() / "out"); }
    // The / of this directory gives a string, for arguments and expected messages; path() is for
    // the filesystem calls.
    TempDir dir_;
};

// A new document starts wherever the value of column 2 differs from the record before, so A, A, B,
// A gives three documents: the second A run is not joined to the first.
TEST_F(Caddow, DocumentBreakStartsNumberedDocuments) {
    RunResult r = run("p,A,one\np,A,two\np,B,\"x, y\"\np,A,four\n", {.documentBreak = 2});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Standard output names each document in order, between the opening line and the count.
    EXPECT_EQ(r.out, "Creating document...\n" + out() + "/Root001.xml\n" + out() + "/Root002.xml\n" + out() +
                         "/Root003.xml\n3 Documents Processed\nNormal completion\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(outFile("Root001.xml"), std::string(kHeader) +
                                          "\n<Root><Row><Partner>p</Partner><Key>A</Key><Text>one</Text></Row>"
                                          "<Row><Partner>p</Partner><Key>A</Key><Text>two</Text></Row></Root>\n");
    // The comma inside quotes is part of the value and not a column boundary.
    EXPECT_NE(outFile("Root002.xml").find("<Text>x, y</Text>"), std::string::npos);
    EXPECT_NE(outFile("Root003.xml").find("<Text>four</Text>"), std::string::npos);
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"Root001.xml", "Root002.xml", "Root003.xml"}));
}

// With no break column the one document takes the root's name without a number, and it holds all
// records although their partner values differ.
TEST_F(Caddow, WithoutDocumentBreakOneDocumentNamedByTheRoot) {
    // The partner column is ignored without a document break.
    RunResult r = run("p,A,1\nq,B,2\n\nr,C,3", {.partnerBreak = 1, .schemaLocation = "Root.xsd"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Creating document...\n" + out() + "/Root.xml\n1 Documents Processed\nNormal completion\n");
    EXPECT_EQ(outFiles(), std::vector<std::string>{"Root.xml"});
    std::string doc = outFile("Root.xml");
    // A schema location in the description puts these two attributes on the root element.
    EXPECT_NE(doc.find("<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:noNamespaceSchemaLocation=\"Root.xsd\">"),
              std::string::npos)
        << doc;
    // The empty line gives an empty record element; the last record has no terminator.
    EXPECT_NE(doc.find("<Text>2</Text></Row><Row/><Row><Partner>r</Partner>"), std::string::npos) << doc;
}

// A document is started by a record, so an input without records completes normally with a count
// of 0 and leaves the directory empty.
TEST_F(Caddow, EmptyInputGivesNoDocument) {
    RunResult r = run("", {.documentBreak = 2});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Creating document...\n0 Documents Processed\nNormal completion\n");
    EXPECT_TRUE(outFiles().empty());
}

// Terminator "W" means CR LF, so a CR or LF alone is data. The CR at the very end of the input is
// dropped instead of ending up in the last value.
TEST_F(Caddow, CarriageReturnLineFeedRecords) {
    RunResult r = run("p,A,a\rb\r\np,A,\"c\nd\"\r\np,A,e\r", {.terminator = "W"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string doc = outFile("Root.xml");
    // The CR is written as a character reference, since an XML parser would turn a bare one into a
    // line feed.
    EXPECT_NE(doc.find("<Text>a&#13;b</Text>"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<Text>c\nd</Text>"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<Text>e</Text></Row></Root>"), std::string::npos) << doc;
}

TEST_F(Caddow, QuotedValuesSpanRecordsWithTheTerminatorInTheValue) {
    // A byte-order mark is no part of the first value.
    RunResult r = run("\xEF\xBB\xBFp,A,\"Once upon\na time\"\np,B,\"two\n\nbreaks, \"\"quoted\"\"\"\np,C,c\n", {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(outFile("Root.xml"),
              std::string(kHeader) +
                  "\n<Root><Row><Partner>p</Partner><Key>A</Key><Text>Once upon\na time</Text></Row>"
                  "<Row><Partner>p</Partner><Key>B</Key><Text>two\n\nbreaks, \"quoted\"</Text></Row>"
                  "<Row><Partner>p</Partner><Key>C</Key><Text>c</Text></Row></Root>\n");
    // Here the terminator has two bytes, and both return in the value: the CR as a reference, the
    // LF as it is.
    RunResult crlf = run("p,A,\"x\r\ny\"\r\np,B,\"z\"\r\n", {.terminator = "W"});
    EXPECT_EQ(crlf.exitCode, 0) << crlf.err;
    EXPECT_NE(outFile("Root.xml").find("<Text>x&#13;\ny</Text></Row><Row><Partner>p</Partner><Key>B</Key>"),
              std::string::npos);
    // A record spanning lines is one record: the next one is numbered and placed after it.
    RunResult located = run("p,A,\"one\ntwo\"\nq,B,x,extra\n", {});
    EXPECT_EQ(located.exitCode, 1);
    EXPECT_EQ(locationLines(located.err),
              std::vector<std::string>{"Location - " + (dir_ / "in.csv") +
                                       ", record 2 at byte offset 14; record 2 has 4 fields, its description 3 "
                                       "columns; fix: put \" around a value that holds a ,"});
}

// An open quote keeps joining lines until the input runs out, so the message shows everything from
// the start of the record. Record 1 with its line feed takes 7 bytes, hence the offset.
TEST_F(Caddow, InputEndingInsideQuotesIsAParseError) {
    RunResult r = run("p,A,ok\np,B,\"open\nand on", {});
    EXPECT_EQ(r.exitCode, 1);
    // The line end is shown escaped, so the record stays on one line of the report.
    EXPECT_EQ(withoutLocation(r.err), "Error in parsing CSV input record : \np,B,\"open\\x0Aand on\n");
    EXPECT_EQ(locationLines(r.err),
              std::vector<std::string>{"Location - " + (dir_ / "in.csv") + ", record 2 at byte offset 7"});
    EXPECT_TRUE(outFiles().empty());
    // Quoted text over more than a record's room is too long, as one long line is.
    RunResult tooLong = run("p,A,\"" + std::string(9000, 'x') + "\n" + std::string(9000, 'y') + "\"\n", {});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_EQ(withoutLocation(tooLong.err), "Error - Buffer overflow in RecordReader::readRecordVariableLength\n");
}

// The setting counts records, not lines: the second header here has a line end inside quotes, so
// two headers cover three lines and the data starts on the fourth.
TEST_F(Caddow, HeaderRecordsAreSkipped) {
    RunResult r = run("Partner,Key,Text\n\"a second\nheader line\",,\np,A,x\n", {.headerRecords = "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(outFile("Root.xml"),
              std::string(kHeader) + "\n<Root><Row><Partner>p</Partner><Key>A</Key><Text>x</Text></Row></Root>\n");
    // When only headers are read no document is started, as with an empty input.
    RunResult onlyHeader = run("Partner,Key,Text\n", {.documentBreak = 2, .headerRecords = "1"});
    EXPECT_EQ(onlyHeader.exitCode, 0) << onlyHeader.err;
    EXPECT_EQ(onlyHeader.out, "Creating document...\n0 Documents Processed\nNormal completion\n");
    // Headers are skipped, but their quotes still count: one that does not close fails the run
    // like a data record.
    RunResult openHeader = run("\"Partner,Key,Text\n", {.headerRecords = "1"});
    EXPECT_EQ(openHeader.exitCode, 1);
    EXPECT_EQ(withoutLocation(openHeader.err), "Error in parsing CSV input record : \n\"Partner,Key,Text\n");
}

// P1 comes back after P2. Its directory was made by this same run, so it is used again, and the
// numbers run on over all partners: P2 has 003 and the next document of P1 gets 004.
TEST_F(Caddow, PartnerDirectoriesInterleavedKeepOneNumbering) {
    RunResult r = run("P1,A,x\nP1,B,x\nP2,C,x\nP1,D,x\n", {.documentBreak = 2, .partnerBreak = 1});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Creating document...\n" + out() + "/P1/Root001.xml\n" + out() + "/P1/Root002.xml\n" + out() +
                         "/P2/Root003.xml\n" + out() + "/P1/Root004.xml\n4 Documents Processed\nNormal completion\n");
    EXPECT_EQ(outFiles(),
              (std::vector<std::string>{"P1/Root001.xml", "P1/Root002.xml", "P1/Root004.xml", "P2/Root003.xml"}));
}

// A partner directory that was there before the run is refused even when empty, unlike one the run
// made itself. The check comes when the partner first appears, not at the start.
TEST_F(Caddow, ExistingPartnerDirectoryEndsTheRun) {
    fs::create_directory(dir_.path() / "out" / "P2");
    RunResult r = run("P1,A,x\nP2,B,x\n", {.documentBreak = 2, .partnerBreak = 1});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Failure in creating directory " + out() + "/P2/\nLocation - " + out() +
                         "/P2/ is left from an earlier run: each run needs an output directory of its own; fix: run "
                         "again with a new, empty output directory, or remove that directory first\n");
    // Root001.xml is listed because a name is printed when the document is begun; it was still
    // open when the record of P2 failed.
    EXPECT_EQ(r.out, "Creating document...\n" + out() + "/P1/Root001.xml\nAbnormal Termination\n");
    // The document open at the failure is not saved.
    EXPECT_TRUE(outFiles().empty());
}

// The values stand in quotes so that they reach the partner check as they are. A loop round starts
// with a new, empty output directory.
TEST_F(Caddow, PartnerValuesThatAreNotPlainNamesAreRejected) {
    for (std::string value : {"..", ".", "a/b", "..\\x", "a\tb"}) {
        fs::remove_all(dir_.path() / "out");
        fs::create_directory(dir_.path() / "out");
        std::string quoted = "\"" + value + "\"";
        RunResult r = run(quoted + ",A,x\n", {.documentBreak = 2, .partnerBreak = 1});
        EXPECT_EQ(r.exitCode, 1) << value;
        // Searching backwards from position 0 matches only at the beginning, so this tests for a
        // prefix; the rest of the message holds the value.
        EXPECT_EQ(r.err.rfind("Error - Partner value cannot name a directory: ", 0), 0u) << r.err;
        EXPECT_TRUE(outFiles().empty()) << value;
        // Looks at the whole temporary directory and not just "out", so that a document written
        // one level up because of ".." would be found.
        EXPECT_EQ(filesBelow(dir_.path()), (std::vector<std::string>{"d.xml", "in.csv"})) << value;
    }
}

// Partners run from P0 to P32, so P32 is the 33rd value and the one refused. Each has its own key,
// which gives each a document of its own.
TEST_F(Caddow, PartnerLimits) {
    std::string csv;
    for (int i = 0; i < 33; ++i) csv += "P" + std::to_string(i) + ",K" + std::to_string(i) + ",x\n";
    RunResult r = run(csv, {.documentBreak = 2, .partnerBreak = 1});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - More than 32 partner values in one run: P32\n");
    // 32 directories; the document of the 32nd partner was still open.
    EXPECT_EQ(outFiles().size(), 31u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "out"), fs::directory_iterator()), 32);

    // One character above the limit of a column's value, which is met before the directory path is
    // looked at.
    RunResult longValue = run(std::string(1024, 'p') + ",K,x\n", {.documentBreak = 2, .partnerBreak = 1});
    EXPECT_EQ(longValue.exitCode, 1);
    EXPECT_EQ(withoutLocation(longValue.err), "Error - Value of column 1 longer than 1023 characters\n");

    // Short enough as a column value but too long as part of a path. The directories of the first
    // run are still there; they do not matter, as none has this name.
    RunResult longPath = run(std::string(200, 'p') + ",K,x\n", {.documentBreak = 2, .partnerBreak = 1});
    EXPECT_EQ(longPath.exitCode, 1);
    EXPECT_EQ(longPath.err.rfind("Error - Partner directory path longer than 127 characters: ", 0), 0u) << longPath.err;
}

// Keys 1 to 1000 give a document for each record, and the sequence number has three digits. The
// 999th document is complete and saved when the run fails on number 1000.
TEST_F(Caddow, AThousandthDocumentEndsTheRunAfter999) {
    std::string csv;
    for (int i = 1; i <= 1000; ++i) csv += "p," + std::to_string(i) + ",x\n";
    RunResult r = run(csv, {.documentBreak = 2});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - maximum sequence number exceeded : 1000\n");
    std::vector<std::string> files = outFiles();
    EXPECT_EQ(files.size(), 999u);
    // With three digits in each name, sorting by name is also sorting by number.
    EXPECT_EQ(files.back(), "Root999.xml");
    EXPECT_NE(outFile("Root999.xml").find("<Key>999</Key>"), std::string::npos);

    // Cuts off the last record, which leaves exactly 999 documents: the limit itself is still
    // allowed. The directory is emptied so that the second run starts afresh.
    csv.erase(csv.rfind("p,1000"));
    fs::remove_all(dir_.path() / "out");
    fs::create_directory(dir_.path() / "out");
    RunResult full = run(csv, {.documentBreak = 2});
    EXPECT_EQ(full.exitCode, 0) << full.err;
    EXPECT_NE(full.out.find("999 Documents Processed\nNormal completion\n"), std::string::npos);
}

// The settings are checked before the work begins: "Creating document..." is not printed.
TEST_F(Caddow, ValidationNeedsASchemaLocation) {
    RunResult r = run("p,A,x\n", {}, {"-v"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - Validation invalid with no schema URL specified\n");
    EXPECT_EQ(r.out, "Abnormal Termination\n");
}

// The schema allows Text five characters: "short" just fits, "much too long" has 13. The document
// of key B is named on standard output but not saved, and that of key C is not begun.
TEST_F(Caddow, InvalidDocumentIsNotSavedAndEndsTheRun) {
    // The schema location is relative to the directory the documents are saved in.
    writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
    RunResult r =
        run("p,A,short\np,B,much too long\np,C,ok\n", {.documentBreak = 2, .schemaLocation = "../Root.xsd"}, {"-v"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Validation Error of " + out() + "/Root002.xml\n\nReason : \n", 0), 0u) << r.err;
    EXPECT_EQ(outFiles(), std::vector<std::string>{"Root001.xml"});
    EXPECT_EQ(r.out,
              "Creating document...\n" + out() + "/Root001.xml\n" + out() + "/Root002.xml\nAbnormal Termination\n");
}

// In each case the first record makes Root001.xml, which the second one completes by changing the
// key. The third fails while Root002.xml is open, so only the first document remains.
TEST_F(Caddow, RecordErrorsEndTheRunAndKeepEarlierDocuments) {
    struct Case {
        std::string csv;
        std::string err;
    };
    // The first two cases leave the break column without a value, once empty and once on an empty
    // line. The long one has 4 bytes before its 16581, so 16585 in all, above the limit of 16583.
    const std::vector<Case> cases = {
        {"p,A,x\np,B,x\np,,x\n", "Error - Requested field number not present in record: 2\n"},
        {"p,A,x\np,B,x\n\n", "Error - Requested field number not present in record: 2\n"},
        {"p,A,x\np,B,x\np,B,\"x\"y\n", "Error in parsing CSV input record : \np,B,\"x\"y\n"},
        {"p,A,x\np,B,x\np,B,x,extra\n", "4 Field not in Record Grammar for RowDescription\n"},
        {"p,A,x\np,B,x\np,B," + std::string(16581, 'v') + "\n",
         "Error - Buffer overflow in RecordReader::readRecordVariableLength\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_.path() / "out");
        fs::create_directory(dir_.path() / "out");
        RunResult r = run(c.csv, {.documentBreak = 2});
        EXPECT_EQ(r.exitCode, 1) << c.err;
        EXPECT_EQ(withoutLocation(r.err), c.err);
        EXPECT_EQ(locationLines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(outFiles(), std::vector<std::string>{"Root001.xml"}) << c.err;
        // The expected text, line end included, is 21 characters long.
        EXPECT_EQ(r.out.substr(r.out.size() - 21), "Abnormal Termination\n");
    }
}

TEST_F(Caddow, RecordOf16583BytesIsRead) {
    // Seventeen columns of up to 1000 bytes make one record of exactly 16583 bytes.
    CsvOptions options;
    // The standard columns are replaced, since one value may not hold this many bytes.
    options.columns.clear();
    for (int i = 1; i <= 17; ++i)
        options.columns += "<ColumnDescription FieldNumber=\"" + std::to_string(i) + "\" ElementName=\"C" +
                           std::to_string(i) + "\" DataType=\"AN\"/>";
    std::string record;
    // Sixteen commas and sixteen values of 975 bytes leave 967 for the last one: 16 + 15600 + 967
    // = 16583.
    for (int i = 1; i <= 17; ++i) record += (i > 1 ? "," : "") + std::string(i < 17 ? 975 : 16583 - 16 - 16 * 975, 'a');
    // Stops here if the arithmetic no longer adds up, since the run would then prove nothing about
    // the limit.
    ASSERT_EQ(record.size(), 16583u);
    RunResult r = run(record + "\n", options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(outFile("Root.xml").find("<C17>"), std::string::npos);
}

// An input that does not exist gives the plain message; a directory in its place gets a Location
// line that names the argument.
TEST_F(Caddow, UnopenableInputAndUnusableSettings) {
    writeFile(dir_ / "d.xml", description_xml::csvDescription({}));
    RunResult missing = testing_support::runProgram(PROGRAM_NAME, {dir_ / "missing.csv", out(), dir_ / "d.xml"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Failure in opening input file " + (dir_ / "missing.csv") + "\n");
    RunResult directory = testing_support::runProgram(PROGRAM_NAME, {out(), out(), dir_ / "d.xml"});
    EXPECT_EQ(directory.err, "Failure in opening input file " + out() + "\nLocation - argument 1 (InputFile.CSV), " +
                                 out() + ", is a directory\n");

    RunResult noOutput = testing_support::runProgram(PROGRAM_NAME, {dir_ / "d.xml", dir_ / "nowhere", dir_ / "d.xml"});
    writeFile(dir_ / "in.csv", "p,A,x\n");
    // The output directory is not created by the program: when it does not exist, the run gets as
    // far as saving and fails there, with the system's reason.
    noOutput = testing_support::runProgram(PROGRAM_NAME, {dir_ / "in.csv", dir_ / "nowhere", dir_ / "d.xml"});
    EXPECT_EQ(noOutput.exitCode, 1);
    EXPECT_EQ(noOutput.err, "Failure in saving output XML Document: " + (dir_ / "nowhere") +
                                "/Root.xml\nError - Cannot save to " + (dir_ / "nowhere") +
                                "/Root.xml: No such file or directory\n");
}

}  // namespace

namespace {

// An empty argument must not turn into a path at the root of the file system: it is printed as "."
// and the document lands where the program was started.
TEST(CaddowDirectories, AnEmptyOutputDirectoryArgumentIsTheWorkingDirectory) {
    TempDir dir;
    fs::create_directory(dir.path() / "work");
    writeFile(dir / "in.csv", "p,A,one\n");
    writeFile(dir / "d.xml", description_xml::csvDescription({}));
    testing_support::RunOptions options;
    // A directory apart from the one with the input and the description, so that the list of files
    // below it shows the document alone.
    options.workingDirectory = dir / "work";
    RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir / "in.csv", "", dir / "d.xml"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Creating document...\n./Root.xml\n1 Documents Processed\nNormal completion\n");
    EXPECT_EQ(filesBelow(dir.path() / "work"), std::vector<std::string>{"Root.xml"});
}

}  // namespace

namespace {

// A failure that concerns one record names it after its message: its number and the
// offset of its first byte in the input; failures that concern no record get no line.
TEST_F(Caddow, ARecordFailureIsFollowedByItsLocation) {
    // Each good record takes 8 bytes with its line feed, so the third begins at offset 16.
    const std::string csv = "p,A,one\np,A,two\np,B,\"x\"y\n";
    RunResult r = run(csv, {.documentBreak = 2});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error in parsing CSV input record : \np,B,\"x\"y\nLocation - " + (dir_ / "in.csv") +
                         ", record 3 at byte offset 16\n");

    // A record too long for the buffer is located where it begins.
    r = run("p,A,one\n" + std::string(20000, 'x') + "\n", {.documentBreak = 2});
    EXPECT_EQ(r.err, "Error - Buffer overflow in RecordReader::readRecordVariableLength\nLocation - " +
                         (dir_ / "in.csv") + ", record 2 at byte offset 8\n");

    // A document that cannot be saved concerns no single record.
    fs::remove_all(dir_.path() / "out");
    // The directory is gone by now, so the save fails after all records were read, and the report
    // ends without a Location line.
    r = run("p,A,one\n", {});
    EXPECT_EQ(r.err, "Failure in saving output XML Document: " + out() + "/Root.xml\nError - Cannot save to " + out() +
                         "/Root.xml: No such file or directory\n");
}

}  // namespace

namespace {

TEST_F(Caddow, AZeroByteInsideAValueFailsItsRecord) {
    // The length of 16 is given because the bare literal would end at the zero byte. The first
    // record takes 8 bytes, so the second begins at offset 8.
    RunResult r = run(std::string("p,A,one\np,A,t\0o\n", 16), {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - Value of Text holds a zero byte, which XML cannot carry: t\\x00o\nLocation - " +
                         (dir_ / "in.csv") + ", record 2 at byte offset 8\n");
}

// Records enough for a document of a few megabytes: its first bytes reach the temporary
// file of its save long before it is complete.
std::string manyRecords(const std::string& key, int count) {
    // The rows share one key, so with a document break on column 2 they stay in one document.
    std::string records;
    for (int i = 0; i < count; ++i) records += "p," + key + ",row " + std::to_string(i) + "\n";
    return records;
}

// Every entry below the output directory, dot files included.
std::vector<std::string> entriesBelow(const fs::path& root) {
    // Unlike filesBelow this lists directories too, and the root has to exist: the iterator throws
    // otherwise.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(entry.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

// A document that fails near its end, after most of it was written: the documents saved
// before stay, and the failing one leaves neither a file nor a temporary one; a file of
// its name from before stays as it was.
TEST_F(Caddow, ADocumentThatFailsNearItsEndLeavesNothing) {
    // The second round puts a file under the failing document's name, to show that it is replaced
    // only by a complete document.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        fs::remove_all(dir_.path() / "out");
        fs::create_directory(dir_.path() / "out");
        if (existing) writeFile(dir_.path() / "out/Root002.xml", "previous");
        // The change of key from A to B completes the first document. The second takes 60000 rows
        // before a record with a fourth field ends the run.
        RunResult r = run("p,A,first\n" + manyRecords("B", 60000) + "p,B,x,extra\n", {.documentBreak = 2});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(withoutLocation(r.err), "4 Field not in Record Grammar for RowDescription\n");
        const std::vector<std::string> expected =
            existing ? std::vector<std::string>{"Root001.xml", "Root002.xml"} : std::vector<std::string>{"Root001.xml"};
        EXPECT_EQ(entriesBelow(dir_.path() / "out"), expected);
        if (existing) {
            // The old content is still there, so the new rows went elsewhere and not into the file
            // of that name.
            EXPECT_EQ(outFile("Root002.xml"), "previous");
        }
        EXPECT_EQ(
            outFile("Root001.xml"),
            std::string(kHeader) + "\n<Root><Row><Partner>p</Partner><Key>A</Key><Text>first</Text></Row></Root>\n");
    }
}

// The same for a run ended by a signal while the document is being written.
TEST_F(Caddow, AnInterruptedRunLeavesNothingOfTheDocumentInProgress) {
    // This test does not use run(), which would write the input as an ordinary file. From a named
    // pipe the program reads until the writer closes it, so it is still at work when the signal
    // comes.
    writeFile(dir_ / "d.xml", description_xml::csvDescription({.documentBreak = 2}));
    const std::string fifo = dir_ / "in.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string records = "p,A,first\n" + manyRecords("B", 60000);
    // Set once the program has ended. The writer thread watches it both while opening the pipe and
    // while holding it open.
    std::atomic<bool> finished{false};
    // Writes the records and holds the pipe open, so that the run waits for more until
    // the signal comes; gives up when the run never opens it.
    std::thread writer([&] {
        int fd = -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A plain open for writing would block until a reader comes, forever if the program fails
        // early. With O_NONBLOCK it fails at once while there is no reader, so the loop tries
        // again until the time is up or the run has ended.
        while (fd < 0 && !finished && std::chrono::steady_clock::now() < until) {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, 0);
        // The flags are reset by now, so a write waits while the pipe is full. One call may take
        // only part of the bytes, hence the position that moves on by what was taken.
        std::size_t at = 0;
        while (at < records.size()) {
            const ssize_t n = ::write(fd, records.data() + at, records.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        // The marker appears after the last byte has gone into the pipe. The pipe must stay open
        // after it: closing would give the program an ordinary end of input and a document that
        // completes.
        writeFile(dir_ / "written", "all");
        while (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(fd);
    });
    testing_support::RunOptions options;
    // SIGTERM is tied to the marker file, so it comes when the large document is under way and not
    // at some moment that depends on timing.
    options.signal = SIGTERM;
    options.signalWhenFile = dir_ / "written";
    options.signalAtBytes = 1;
    options.timeoutSeconds = 60;
    RunResult r = testing_support::runProgram(PROGRAM_NAME, {fifo, out(), dir_ / "d.xml"}, options);
    // Must come before the join: the writer holds the pipe until it sees this.
    finished = true;
    writer.join();
    // The signal does not simply kill the program: it ends by itself with exit code 1 and a
    // message. The listing below then shows neither the second document nor a temporary file.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err), "Error - Interrupted by SIGTERM: the run ends after the last complete record\n")
        << r.err;
    EXPECT_EQ(entriesBelow(dir_.path() / "out"), std::vector<std::string>{"Root001.xml"});
}

// With -v the streamed document is validated before it gets its name: one invalid near
// its end is not saved (the documents before it are), and a valid one is saved as the
// same run without -v saves it.
TEST_F(Caddow, ValidationOfALargeStreamedDocument) {
    // Stored beside "out", because the schema location is read relative to the documents.
    writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
    // The single record of key A makes a small valid document first; the 100000 rows of key B then
    // form the large second one.
    std::string valid = "p,A,first\n";
    for (int i = 0; i < 100000; ++i) valid += "p,B,ok\n";
    const CsvOptions options{.documentBreak = 2, .schemaLocation = "../Root.xsd"};

    // The value that breaks the schema is in the last row but one, so nearly the whole document
    // has been written before it can be refused.
    RunResult bad = run(valid + "p,B,much too long\np,B,ok\n", options, {"-v"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.rfind("Validation Error of " + out() + "/Root002.xml\n\nReason : \n", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find("The value has a length of '13'"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("\nLine             = 2\n"), std::string::npos) << bad.err;
    EXPECT_EQ(entriesBelow(dir_.path() / "out"), std::vector<std::string>{"Root001.xml"});

    fs::remove_all(dir_.path() / "out");
    fs::create_directory(dir_.path() / "out");
    // The run without -v supplies the text to compare with, so the test stops here if it fails.
    RunResult plain = run(valid, options);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // Read into memory now, because the directory is emptied before the validated run.
    const std::string expected = outFile("Root002.xml");
    fs::remove_all(dir_.path() / "out");
    fs::create_directory(dir_.path() / "out");
    RunResult validated = run(valid, options, {"-v"});
    EXPECT_EQ(validated.exitCode, 0) << validated.err;
    EXPECT_EQ(outFile("Root002.xml"), expected);
    EXPECT_EQ(entriesBelow(dir_.path() / "out"), (std::vector<std::string>{"Root001.xml", "Root002.xml"}));
}

}  // namespace

namespace {

// With -v, a document that fails its schema is reported with the element concerned and
// the CSV record (and for a field, the column) it was made from: the documents are
// written on a few lines, so the report's line says little. Positions are shown where an element has siblings of its
// name; records are counted from the start of the input, header lines and earlier
// documents included.
TEST_F(Caddow, AValidationFailureNamesTheElementAndTheRecord) {
    // Both schemas lie beside "out"; each case picks one by its schema location.
    writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
    // At most two rows in a document: the third row itself is the element concerned.
    std::string twoRows = description_xml::csvDocumentSchema();
    // The text replaced, quotes included, is 21 characters long. Only its first occurrence
    // changes.
    twoRows.replace(twoRows.find("maxOccurs=\"unbounded\""), 21, "maxOccurs=\"2\"");
    writeFile(dir_ / "TwoRows.xsd", twoRows);
    struct Case {
        const char* what;
        std::string csv;
        CsvOptions options;
        std::string document;  // the one that fails
        std::string reason;
        std::string location;
    };
    const std::string tooLong =
        "Element 'Text': [facet 'maxLength'] The value has a length of '13'; this exceeds the allowed maximum "
        "length of '5'.";
    // Offsets add up the lines before: two records of 8 bytes give 16, and the header's 17 bytes
    // with two such records give 33. Row[2] in the later document is record 4, since positions
    // count within the document and records over the whole input. The last case concerns a row as
    // a whole, so no column is named.
    const std::vector<Case> cases = {
        {"the third row of one document",
         "p,A,one\np,A,two\np,A,much too long\np,A,four\n",
         {.schemaLocation = "../Root.xsd"},
         "Root.xml",
         tooLong,
         "element /Root/Row[3]/Text, from " + (dir_ / "in.csv") + ", record 3 at byte offset 16, column 3"},
        {"the only row of a document",
         "p,A,much too long\n",
         {.schemaLocation = "../Root.xsd"},
         "Root.xml",
         tooLong,
         "element /Root/Row/Text, from " + (dir_ / "in.csv") + ", record 1 at byte offset 0, column 3"},
        {"the first of two rows",
         "p,A,much too long\np,A,two\n",
         {.schemaLocation = "../Root.xsd"},
         "Root.xml",
         tooLong,
         "element /Root/Row[1]/Text, from " + (dir_ / "in.csv") + ", record 1 at byte offset 0, column 3"},
        {"a later document after a header line",
         "Partner,Key,Text\np,A,one\np,B,two\np,B,much too long\n",
         {.documentBreak = 2, .schemaLocation = "../Root.xsd", .headerRecords = "1"},
         "Root002.xml",
         tooLong,
         "element /Root/Row[2]/Text, from " + (dir_ / "in.csv") + ", record 4 at byte offset 33, column 3"},
        {"a row the schema does not expect",
         "p,A,1\np,A,2\np,A,3\n",
         {.schemaLocation = "../TwoRows.xsd"},
         "Root.xml",
         "Element 'Row': This element is not expected.",
         "element /Root/Row[3], from " + (dir_ / "in.csv") + ", record 3 at byte offset 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_.path() / "out");
        fs::create_directory(dir_.path() / "out");
        RunResult r = run(c.csv, c.options, {"-v"});
        EXPECT_EQ(r.exitCode, 1);
        // All of standard error is compared. The line is 2 in each case because the whole document
        // stands on its second line, so the Location line is what tells the failures apart.
        EXPECT_EQ(r.err, "Validation Error of " + out() + "/" + c.document + "\n\nReason : \n" + c.reason +
                             "\nPosition in file = 0\nLine             = 2\nPosition in line = 0\n\nLocation - " +
                             c.location + "\n");
    }
}

}  // namespace

namespace {

// A run that fails because of its description says so on its Location line: the
// description file, the element and its line there, and after "fix: " what to add or
// change. What was printed before stays as it was.
TEST_F(Caddow, AFailureCausedByTheDescriptionNamesItsElementAndTheFix) {
    // The description with one element on each line: the Grammar on line 7, the
    // RowDescription on 8, its columns on 9 to 11.
    std::string text = description_xml::csvDescription({});
    // Puts a line end between each two adjoining tags. The expected messages give line numbers,
    // which the description on few lines could not tell apart.
    for (std::size_t at = text.find("><"); at != std::string::npos; at = text.find("><", at + 2))
        text.insert(at + 1, "\n");
    const std::string d = dir_ / "d.xml";
    // The report for an element the description lacks; only the element's name varies, and each
    // case adds its own Location line.
    const auto missing = [&](const std::string& what) {
        return "COM Error\nCode = 80004003\nMessage = Invalid pointer\nSource = XML DOM\nDescription = " + what +
               " is missing\n";
    };
    // The report of a value in the Key column's description (line 10) that its pattern refuses.
    const auto invalid = [&](const std::string& attribute, const std::string& value, const std::string& pattern,
                             const std::string& line) {
        // The position is taken from the unedited text. That holds because the cases using this
        // report change only attributes behind FieldNumber in the same element, so its start does
        // not move.
        return "Validation Error of " + d + "\n\nReason : \nElement 'ColumnDescription', attribute '" + attribute +
               "': [facet 'pattern'] The value '" + value + "' is not accepted by the pattern '" + pattern +
               "'.\nSource Text : \n" + line + "\nFile URL : \n" + d +
               "\nPosition in file = " + std::to_string(text.find("<ColumnDescription FieldNumber=\"2\"")) +
               "\nLine             = 10\nPosition in line = 0\n\n";
    };
    const std::string dataTypes =
        "AN|X12-AN|X12-ID|(X12-)?N([0-9]|[1-5][0-9]|6[0-3])?|R|X12-R|DYYYYMMDD|X12-DT|"
        "DMMsDDsYYYY|X12-TM";
    const std::string codes =
        "AN (text), N or N0 to N63 (a number with that many implied decimal places), R (a decimal number), "
        "DYYYYMMDD and DMMsDDsYYYY (dates), and for X12 X12-AN, X12-ID, X12-N, X12-N0 to X12-N63, X12-R, X12-DT (a "
        "date) and X12-TM (a time)";
    const std::string nameRule =
        "an element name begins with a letter or _ and holds only letters, digits, _, - and . (no blanks, no colon)";
    struct Case {
        const char* what;
        std::string from, to;  // the edit of the description
        std::string err;       // all of standard error
    };
    // These two must match the generated description character by character, since the case with
    // the swapped columns looks for both lines together.
    const std::string key =
        "<ColumnDescription FieldNumber=\"2\" ElementName=\"Key\" DataType=\"AN\" "
        "DelimitText=\"false\"/>";
    const std::string text3 =
        "<ColumnDescription FieldNumber=\"3\" ElementName=\"Text\" DataType=\"AN\" "
        "DelimitText=\"true\"/>";
    const std::vector<Case> cases = {
        {"no PartnerBreakColumn", "<PartnerBreakColumn value=\"0\"/>\n", "",
         missing("PartnerBreakColumn") + "Location - " + d +
             " line 1, <CSVFileDescription>: no PartnerBreakColumn element; fix: add <PartnerBreakColumn "
             "value=\"0\"/> inside it (0: no partner directories; a column number: a directory for each value of "
             "that column, together with a DocumentBreakColumn)\n"},
        {"PartnerBreak for PartnerBreakColumn", "<PartnerBreakColumn value=\"0\"/>",
         "<PartnerBreak Offset=\"0\" Length=\"4\"/>",
         missing("PartnerBreakColumn") + "Location - " + d +
             " line 1, <CSVFileDescription>: no PartnerBreakColumn element; fix: add <PartnerBreakColumn "
             "value=\"0\"/> inside it (0: no partner directories; a column number: a directory for each value of "
             "that column, together with a DocumentBreakColumn); the <PartnerBreak> on line 6 belongs to another "
             "format and does not stand for it\n"},
        {"no DocumentBreakColumn", "<DocumentBreakColumn value=\"0\"/>\n", "",
         missing("DocumentBreakColumn") + "Location - " + d +
             " line 1, <CSVFileDescription>: no DocumentBreakColumn element; fix: add <DocumentBreakColumn "
             "value=\"0\"/> inside it (0: one document for the whole file; a column number: a new document wherever "
             "that column's value changes)\n"},
        {"no ColumnDelimiter", "<ColumnDelimiter value=\",\"/>\n", "",
         missing("ColumnDelimiter") + "Location - " + d +
             " line 1, <CSVFileDescription>: no ColumnDelimiter element; fix: add <ColumnDelimiter value=\",\"/> "
             "inside it (one character, or a hexadecimal code)\n"},
        {"no RowDescription",
         text.substr(text.find("<RowDescription"), text.find("</Grammar>") - text.find("<RowDescription")),
         "<RecordDescription ElementName=\"Row\" TagValue=\"R\">\n<FieldDescription FieldNumber=\"1\" Offset=\"0\" "
         "Length=\"1\" ElementName=\"A\" DataType=\"AN\"/>\n</RecordDescription>\n",
         missing("RowDescription") + "Location - " + d +
             " line 7, <Grammar ElementName=\"Root\">: no RowDescription element; fix: add <RowDescription "
             "ElementName=\"...\"> with one ColumnDescription per column as its first element; the "
             "<RecordDescription> on line 8 belongs to another format and does not stand for it\n"},
        {"FieldNumbers out of order", key + "\n" + text3, text3 + "\n" + key,
         "2 Field not in Record Grammar for RowDescription\nLocation - " + (dir_ / "in.csv") +
             ", record 1 at byte offset 0; " + d +
             " line 11, <ColumnDescription ElementName=\"Key\" FieldNumber=\"2\">: it comes after FieldNumber=\"3\" "
             "(line 10), and descriptions are matched in document order; fix: put the descriptions inside "
             "<RowDescription ElementName=\"Row\"> (line 8) in the order of their FieldNumber\n"},
        {"a DataType in another case", "ElementName=\"Key\" DataType=\"AN\"", "ElementName=\"Key\" DataType=\"an\"",
         invalid("DataType", "an", dataTypes,
                 "<ColumnDescription FieldNumber=\"2\" ElementName=\"Key\" DataType=\"an\" DelimitText=\"false\"/>") +
             "Location - " + d +
             " line 10, <ColumnDescription>: the DataType \"an\" is not a data type code; fix: write AN (a code is "
             "compared exactly: no blanks, and in the case shown); the codes are " +
             codes + "\n"},
        {"an unknown DataType", "ElementName=\"Key\" DataType=\"AN\"", "ElementName=\"Key\" DataType=\"NUMBER\"",
         invalid(
             "DataType", "NUMBER", dataTypes,
             "<ColumnDescription FieldNumber=\"2\" ElementName=\"Key\" DataType=\"NUMBER\" DelimitText=\"false\"/>") +
             "Location - " + d +
             " line 10, <ColumnDescription>: the DataType \"NUMBER\" is not a data type code; fix: use one of the "
             "codes " +
             codes + "\n"},
        {"an ElementName with a blank", "ElementName=\"Key\"", "ElementName=\"Order Key\"",
         invalid("ElementName", "Order Key", "[\\i-[:]][\\c-[:]]*",
                 "<ColumnDescription FieldNumber=\"2\" ElementName=\"Order Key\" DataType=\"AN\" "
                 "DelimitText=\"false\"/>") +
             "Location - " + d +
             " line 10, <ColumnDescription>: the ElementName \"Order Key\" cannot name an XML element; fix: write "
             "Order_Key, say: " +
             nameRule + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = text;
        const std::size_t at = edited.find(c.from);
        // An edit that finds nothing to replace would run the unchanged description, so the test
        // stops instead.
        ASSERT_NE(at, std::string::npos) << c.from;
        edited.replace(at, c.from.size(), c.to);
        writeFile(dir_ / "in.csv", "p,A,x\n");
        writeFile(d, edited);
        RunResult r = testing_support::runProgram(PROGRAM_NAME, {dir_ / "in.csv", out(), d});
        EXPECT_EQ(r.exitCode, 1);
        // Compared whole, so that a line too many fails the test as well.
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(outFiles().empty());
    }
}

// Customers: a name, a date, a decimal balance, an implied-decimal amount and a note
// that is mostly empty.
const CsvOptions kCustomers{.columns =
                                "<ColumnDescription FieldNumber=\"1\" ElementName=\"Id\" DataType=\"AN\"/>"
                                "<ColumnDescription FieldNumber=\"2\" ElementName=\"Name\" DataType=\"AN\"/>"
                                "<ColumnDescription FieldNumber=\"3\" ElementName=\"Since\" DataType=\"DYYYYMMDD\"/>"
                                "<ColumnDescription FieldNumber=\"4\" ElementName=\"Balance\" DataType=\"R\"/>"
                                "<ColumnDescription FieldNumber=\"5\" ElementName=\"Amount\" DataType=\"N2\"/>"
                                "<ColumnDescription FieldNumber=\"6\" ElementName=\"Note\" DataType=\"AN\"/>"};

// One bad record in the middle of 300 good ones: the run stops there with a message that
// names the value, and a Location line with the record, its column and, when the record
// was split into another number of fields than the description has columns, that count.
TEST_F(Caddow, ABadValueInRecord151IsNamedWithItsColumn) {
    // Each row ends in a comma, which makes the empty sixth column: six fields for six columns, so
    // good rows raise no count in the Location line.
    std::vector<std::string> rows;
    for (int i = 1; i <= 300; ++i) rows.push_back("C" + std::to_string(i) + ",Name,20230101,1.50,2500,");
    std::size_t offset151 = 0;
    // Summed up because the Id grows with its number: 9 rows of 28 bytes, 90 of 29 and 51 of 30,
    // line feeds included, give 4392.
    for (int i = 0; i < 150; ++i) offset151 += rows[static_cast<std::size_t>(i)].size() + 1;
    const std::string at151 =
        "Location - " + (dir_ / "in.csv") + ", record 151 at byte offset " + std::to_string(offset151) + ", column ";
    struct Case {
        std::string row151;
        std::string err;
    };
    // The Location line adds the field count only when it differs from the six columns, and the
    // advice about quotes only when there are too many fields. With "Smith, John" unquoted the
    // record has seven, and John arrives in the date column, where it fails first.
    const std::vector<Case> cases = {
        {"C151,Name,20230101,\"1,234.56\",2500,",
         "Error - 1,234.56 is not a number of type R for Balance\n" + at151 + "4 (Balance)\n"},
        {"C151,Name,20230101,12.3.4,2500,",
         "Error - 12.3.4 is not a number of type R for Balance\n" + at151 + "4 (Balance)\n"},
        {"C151,Name,20230101,1.50,abc,",
         "Error - abc is not a number of type N2 for Amount\n" + at151 + "5 (Amount)\n"},
        {"C151,Name,20230101,1.50,1e5,",
         "Error - 1e5 is not a number of type N2 for Amount\n" + at151 + "5 (Amount)\n"},
        {"C151,Name,20230101,1 000,2500,",
         "Error - 1 000 is not a number of type R for Balance\n" + at151 + "4 (Balance)\n"},
        {"C151,Name,2023-02-27,1.50,2500,",
         "Error - Date field in incorrect format: 2023-02-27\n" + at151 + "3 (Since)\n"},
        // An unquoted comma in the name shifts the columns after it.
        {"C151,Smith, John,20230227,1.50,2500,",
         "Error - Date field in incorrect format: John\n" + at151 +
             "3 (Since); record 151 has 7 fields, its description 6 columns; fix: put \" around a value that holds "
             "a ,\n"},
        {"C151,Name,2023", "Error - Date field in incorrect format: 2023\n" + at151 +
                               "3 (Since); record 151 has 3 fields, its description 6 columns\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row151);
        std::vector<std::string> input = rows;
        // Record 151 has index 150, as records are counted from 1.
        input[150] = c.row151;
        std::string csv;
        for (const std::string& row : input) csv += row + "\n";
        fs::remove_all(dir_.path() / "out");
        fs::create_directory(dir_.path() / "out");
        const RunResult r = run(csv, kCustomers);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        // The document is named when it is begun with the first record, but the 150 good rows
        // before the failure are not saved.
        EXPECT_EQ(r.out, "Creating document...\n" + out() + "/Root.xml\nAbnormal Termination\n");
        EXPECT_TRUE(outFiles().empty());
    }
}

// A column that has no description stops the record at its first byte; when the whole
// record splits into another number of fields than the description's highest column,
// the Location line says how many (the rest of the record is counted to tell it).
TEST_F(Caddow, AColumnWithoutDescriptionTellsTheRecordsFieldCount) {
    // Column 5 is empty in the records around the one that fails, which fit both descriptions.
    const std::string good = "C1,Name,20230101,1.50,,\n";
    // The good record takes 24 bytes with its line feed, so record 2 begins at offset 24 in all
    // cases.
    const std::string at2 = "Location - " + (dir_ / "in.csv") + ", record 2 at byte offset " +
                            std::to_string(good.size()) + "; record 2 has ";
    const std::string quote = "; fix: put \" around a value that holds a ,\n";
    // Removes column 5 from a copy. Column 6 stays the highest, so a record of six fields still
    // agrees with the description's count although one of its fields has no description.
    CsvOptions withoutColumn5 = kCustomers;
    const std::string column5 = "<ColumnDescription FieldNumber=\"5\" ElementName=\"Amount\" DataType=\"N2\"/>";
    // The text must be the same as in kCustomers, as erase throws when the search finds nothing.
    withoutColumn5.columns.erase(withoutColumn5.columns.find(column5), column5.size());
    struct Case {
        const char* what;
        std::string record2;
        CsvOptions description;
        std::string err;
    };
    // The number before "Field not in" is that of the first field without a description, while the
    // count covers the whole record: a, b, c and two empty ones after five fields make 10, and
    // "b,c" in quotes counts once, which gives 8. Six fields with column 5 not described agree
    // with the highest column, so no count follows.
    const std::vector<Case> cases = {
        {"an unquoted comma in the last value", "C2,Name,20230101,1.50,2500,Smith, John\n", kCustomers,
         "7 Field not in Record Grammar for RowDescription\n" + at2 + "7 fields, its description 6 columns" + quote},
        {"several more fields", "C2,Name,20230101,1.50,2500,a,b,c,,\n", kCustomers,
         "7 Field not in Record Grammar for RowDescription\n" + at2 + "10 fields, its description 6 columns" + quote},
        {"a quoted value with the delimiter in the extra field", "C2,Name,20230101,1.50,2500,a,\"b,c\",d\n", kCustomers,
         "7 Field not in Record Grammar for RowDescription\n" + at2 + "8 fields, its description 6 columns" + quote},
        {"as many fields as columns, one of them not described", "C2,Name,20230101,1.50,2500,\n", withoutColumn5,
         "5 Field not in Record Grammar for RowDescription\nLocation - " + (dir_ / "in.csv") +
             ", record 2 at byte offset " + std::to_string(good.size()) + "\n"},
        {"fewer fields than the highest column, one of them not described", "C2,Name,20230101,1.50,2500\n",
         withoutColumn5,
         "5 Field not in Record Grammar for RowDescription\n" + at2 + "5 fields, its description 6 columns\n"},
        // A record that does not split is not counted.
        {"text after a closing quote in the extra field", "C2,Name,20230101,1.50,2500,a,\"b\"c\n", kCustomers,
         "7 Field not in Record Grammar for RowDescription\nLocation - " + (dir_ / "in.csv") +
             ", record 2 at byte offset " + std::to_string(good.size()) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_.path() / "out");
        fs::create_directory(dir_.path() / "out");
        // The bad record stands between two good ones, which shows that the failure is its own and
        // that the good form passes with either description.
        const RunResult r = run(good + c.record2 + good, c.description);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(outFiles().empty());
    }
}

// The forms of numbers that are accepted: those that gave a number before give the same
// one; a point written in an implied-decimal column states the value (25.00 gave 25..00,
// 7. gave 00.7. and 0. gave 0.0.), and 0. as R keeps its zero (it gave a bare point).
TEST_F(Caddow, NumberFormsThatAreAccepted) {
    // The fourth column is of type R, which keeps the number as written apart from blanks and a
    // zero before the point; the fifth is N2, where digits without a point get two decimal places.
    const RunResult r =
        run("a,,,  12 ,1234\n"
            "b,,,-0.50,-12\n"
            "c,,,1.5E3,25.00\n"
            "d,,,+7,7.\n"
            "e,,,- 5,-   5\n"
            "f,,,0.,0.\n"
            "g,,,-,+\n",
            kCustomers);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Leaves out the element of an empty value, as the program does. Name, Since and Note are
    // empty in all rows and therefore do not appear.
    const auto row = [](const std::string& id, const std::string& balance, const std::string& amount) {
        std::string text = "<Row><Id>" + id + "</Id>";
        if (!balance.empty()) text += "<Balance>" + balance + "</Balance>";
        if (!amount.empty()) text += "<Amount>" + amount + "</Amount>";
        return text + "</Row>";
    };
    // As N2, 1234 gives 12.34 and -12 gives -.12, but a single digit is filled up: "-   5" gives
    // -0.05. With a point, 7. becomes 7.00. Blanks after a sign are dropped, and a sign alone
    // counts as no value, so row g holds just its Id.
    EXPECT_EQ(outFile("Root.xml"), std::string(kHeader) + "\n<Root>" + row("a", "12", "12.34") +
                                       row("b", "-.50", "-.12") + row("c", "1.5E3", "25.00") + row("d", "+7", "7.00") +
                                       row("e", "-5", "-0.05") + row("f", "0.", "0.00") + row("g", "", "") +
                                       "</Root>\n");
}

}  // namespace

namespace {

// Arguments in another order than Caddow's, or of another kind than their place asks
// for: the failure is the one it was, and the Location line says which argument is
// which and, where the arguments fit in another order, gives the command in that order.
TEST_F(Caddow, ArgumentsOutOfPlaceAreNamedInTheLocationLine) {
    // The names differ from those run() uses, and the program is started directly, because here
    // the order of the arguments is what varies.
    const std::string csv = dir_ / "customers.csv";
    const std::string xml = dir_ / "Customers.xml";
    writeFile(csv, "p,A,x\n");
    writeFile(xml, description_xml::csvDescription({.schemaLocation = "Root.xsd"}));
    fs::create_directory(dir_.path() / "descriptions");
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string err;
    };
    // A corrected command is given only where the same arguments fit in another order, and then
    // with the options kept at the end. The last two cases have a directory or a file that no
    // order would put right, so their Location line names the argument alone. The file used as
    // output directory is noticed only at the save.
    const std::vector<Case> cases = {
        {"the CSV file and the description swapped",
         {xml, out(), csv},
         testing_support::loadFailureReport(csv, "Start tag expected, '<' not found", "p,A,x", 1, 1) +
             "Location - argument 1 (InputFile.CSV), " + xml +
             ", is an XML document; argument 3 (FileDescriptionDocument.xml), " + csv + ", is not XML; fix: Caddow " +
             csv + " " + out() + " " + xml + "\n"},
        {"the output directory first, options kept",
         {out(), csv, xml, "-v"},
         "Failure in opening input file " + out() + "\nLocation - argument 1 (InputFile.CSV), " + out() +
             ", is a directory; argument 2 (OutputDirectory), " + csv + ", is a file; fix: Caddow " + csv + " " +
             out() + " " + xml + " -v\n"},
        {"a directory for the description",
         {csv, out(), dir_ / "descriptions"},
         testing_support::loadFailureReport(
             dir_ / "descriptions", "Cannot load " + (dir_ / "descriptions") + ": it is a directory", "", 0, 0) +
             "Location - argument 3 (FileDescriptionDocument.xml), " + (dir_ / "descriptions") + ", is a directory\n"},
        {"a file for the output directory",
         {csv, csv, xml},
         "Failure in saving output XML Document: " + csv + "/Root.xml\nError - Cannot save to " + csv +
             "/Root.xml: Not a directory\nLocation - argument 2 (OutputDirectory), " + csv + ", is a file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.substr(r.out.size() - 21), "Abnormal Termination\n");
        // In these cases the CSV file also stands where the description or the output directory
        // belongs. It must come through unchanged, and the next case needs it as well.
        EXPECT_EQ(readFile(csv), "p,A,x\n") << "no argument is written over";
    }
}

}  // namespace
