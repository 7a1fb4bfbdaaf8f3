// SPDX-License-Identifier: Apache-2.0
// Sember end to end: rows of every document of a directory into one CSV file, in
// name order, and the ways a document can fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/FieldTextShapes.h"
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

// An empty argument leaves its element out rather than writing an empty one, so row("", "", "c")
// is a Row holding Text alone. The texts are pasted in unescaped: a case can pass a character
// reference such as &#10;, but a bare < or & would break the document.
std::string row(const std::string& partner, const std::string& key, const std::string& text) {
    std::string r = "<Row>";
    if (!partner.empty()) r += "<Partner>" + partner + "</Partner>";
    if (!key.empty()) r += "<Key>" + key + "</Key>";
    if (!text.empty()) r += "<Text>" + text + "</Text>";
    return r + "</Row>";
}

std::string document(const std::string& rows) { return "<?xml version=\"1.0\"?>\n<Root>" + rows + "</Root>\n"; }

class Sember : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(dir_.path() / "in"); }
    void put(const std::string& name, const std::string& content) { writeFile(dir_.path() / "in" / name, content); }
    RunResult run(const CsvOptions& options = {}, std::vector<std::string> extra = {}) {
        writeFile(dir_ / "d.xml", description_xml::csvDescription(options));
        std::vector<std::string> args = {in(), dir_ / "out.csv", dir_ / "d.xml"};
        args.insert(args.end(), extra.begin(), extra.end());
        return testing_support::runProgram(PROGRAM_NAME, args);
    }
    std::string in() const { return dir_ / "in"; }
    std::string output() const { return readFile(dir_.path() / "out.csv"); }
    TempDir dir_;
};

TEST_F(Sember, RowsOfAllDocumentsInNameOrder) {
    // The second document is created first, so a run that took the files in order of creation
    // would put rows 4 to 6 ahead of 1 to 3.
    put("b.xml", document(row("p", "4", "d") + row("p", "5", "e") + row("p", "6", "f")));
    // White space and an XML comment between rows must give no record. The row without a Text ends
    // after its key as p,2 with no trailing delimiter, while the row with a Text alone needs two
    // delimiters to put it in column 3: ,,"c".
    put("a.xml", document(row("p", "1", "a") + "\n  <!-- c -->\n" + row("p", "2", "") + row("", "", "c")));
    // An empty file is not well-formed XML, so exit code 0 and a count of 2 hold only if this name
    // with its leading dot is passed over.
    put(".keep", "");
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Processing document...\n" + in() + "/a.xml\n" + in() +
                         "/b.xml\n2 Documents Processed\nNormal completion\n");
    EXPECT_EQ(output(), "p,1,\"a\"\np,2\n,,\"c\"\np,4,\"d\"\np,5,\"e\"\np,6,\"f\"\n");
}

TEST_F(Sember, EmptyDirectoryAndEmptyDocuments) {
    RunResult empty = run();
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "Processing document...\n0 Documents Processed\nNormal completion\n");
    // Having nothing to convert still creates the output file, so a caller can tell an empty
    // result from a run that never got that far.
    EXPECT_TRUE(fs::exists(dir_.path() / "out.csv"));
    EXPECT_EQ(output(), "");

    put("a.xml", "<Root/>");
    // A Row with no fields, and one whose fields hold no text, each still become a record, an
    // empty one. That makes the two line feeds expected below; the bare Root before them adds to
    // the count of documents but not to the output.
    put("b.xml", document("<Row/><Row><Key></Key><Text><!-- none --></Text></Row>"));
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("2 Documents Processed"), std::string::npos);
    EXPECT_EQ(output(), "\n\n");
}

TEST_F(Sember, QuotingAndDelimitersAsTheDescriptionSays) {
    put("a.xml", document(row("p", "k", "say \"hi\", then") + row("p", "k", "\"")));
    // The delimiter is given as the hexadecimal code 09, a tab. With the apostrophe as text
    // delimiter the double quotes in the values are ordinary characters and stay single, and "W"
    // ends the records with CR LF.
    RunResult r = run({.terminator = "W", .columnDelimiter = "09", .textDelimiter = "'"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(output(), "p\tk\t'say \"hi\", then'\r\np\tk\t'\"'\r\n");
    // The same document under the default description: now the double quote is the text delimiter
    // and is doubled inside a value. A value of one quote becomes four: the opening one, the
    // doubled one and the closing one.
    RunResult doubled = run();
    EXPECT_EQ(doubled.exitCode, 0);
    EXPECT_EQ(output(), "p,k,\"say \"\"hi\"\", then\"\np,k,\"\"\"\"\n");
}

TEST_F(Sember, ValuesThatCannotBeReadBackFailTheDocument) {
    struct Case {
        std::string rows;
        std::string err;
    };
    // Partner and Key are written without quotes here, so a delimiter, a leading quote or a line
    // feed in them would change how the record reads back. In the last case the second Key would
    // need column 2 again after column 2 was written. Control bytes are shown in the message as
    // \x0A.
    const std::vector<Case> cases = {
        {row("a,b", "k", "t"),
         "Error - Value of Partner cannot be written to the CSV file (DelimitText is false and it holds the column "
         "delimiter): a,b\n"},
        {row("\"a", "k", "t"),
         "Error - Value of Partner cannot be written to the CSV file (DelimitText is false and it begins with the "
         "text delimiter): \"a\n"},
        {row("p", "two&#10;lines", "t"),
         "Error - Value of Key cannot be written to the CSV file (DelimitText is false and it holds the record "
         "terminator): two\\x0Alines\n"},
        {"<Row><Partner>p</Partner><Key>1</Key><Key>2</Key></Row>",
         "Error - Column 2 of Key does not follow column 2 written before it (a repeated field element, or column "
         "descriptions not in ascending FieldNumber order)\n"},
    };
    // Both documents are rewritten in each round. The failing row is the only one in b.xml, so
    // exactly the row of a.xml may remain, and only a.xml is counted as processed.
    for (const Case& c : cases) {
        put("a.xml", document(row("p", "ok", "first")));
        put("b.xml", document(c.rows));
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(withoutLocation(r.err), c.err);
        EXPECT_EQ(locationLines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(output(), "p,ok,\"first\"\n") << c.err;
        EXPECT_NE(r.out.find("1 Documents Processed\nAbnormal Termination\n"), std::string::npos) << r.out;
    }
}

TEST_F(Sember, QuotedValuesKeepTheRecordTerminator) {
    // Text is a quoted column, so a line feed, and even CR LF, the record terminator itself under
    // "W", may stand inside a value. The bytes must come out unchanged, with no line feed turned
    // into CR LF.
    put("a.xml", document(row("p", "k", "two&#10;lines") + row("p", "k", "x&#13;&#10;y")));
    RunResult r = run({.terminator = "W"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(output(), "p,k,\"two\nlines\"\r\np,k,\"x\r\ny\"\r\n");
}

TEST_F(Sember, OneHeaderLineOfColumnNamesComesFirst) {
    CsvOptions options;
    options.headerRecords = "1";
    options.columns =
        "<ColumnDescription FieldNumber=\"1\" ElementName=\"Partner\" ColumnName=\"Trading partner\" DataType=\"AN\" "
        "DelimitText=\"false\"/>"
        "<ColumnDescription FieldNumber=\"3\" ElementName=\"Text\" ColumnName=\"Say &quot;hi&quot;, then\" "
        "DataType=\"AN\" "
        "DelimitText=\"true\"/>"
        "<ColumnDescription FieldNumber=\"4\" ElementName=\"Key\" DataType=\"AN\" DelimitText=\"false\"/>";
    RunResult none = run(options);
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(output(), "Trading partner,,\"Say \"\"hi\"\", then\",Key\n");
    put("a.xml", document("<Row><Partner>p</Partner><Text>t</Text></Row><Row><Key>k</Key></Row>"));
    put("b.xml", document("<Row><Partner>q</Partner></Row>"));
    RunResult two = run(options);
    EXPECT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(output(), "Trading partner,,\"Say \"\"hi\"\", then\",Key\np,,\"t\"\n,,,k\nq\n");
    // A name is held to the rules of its column's values.
    options.columns =
        "<ColumnDescription FieldNumber=\"1\" ElementName=\"Partner\" ColumnName=\"a,b\" DataType=\"AN\" "
        "DelimitText=\"false\"/>";
    RunResult bad = run(options);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(
        bad.err,
        "Error - Value of Partner cannot be written to the CSV file (DelimitText is false and it holds the column "
        "delimiter): a,b\n");
}

TEST_F(Sember, AnUnquotedLastValueEndingInTheTerminatorsFirstByteFails) {
    // Inside the line the carriage return is kept; at its end it would be taken for
    // part of the CR LF terminator when the file is read back.
    put("a.xml", document(row("p", "k&#13;x", "") + row("p", "k&#13;", "")));
    // With the Text left out, Key is the last value of both records. The first row passes because
    // an x follows its carriage return, and it stays in the output although the second row of the
    // same document fails.
    RunResult r = run({.terminator = "W"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err),
              "Error - Value of Key cannot be written to the CSV file (DelimitText is false and it ends the record "
              "with the first byte of the record terminator): k\\x0D\n");
    EXPECT_EQ(output(), "p,k\rx\r\n");
}

TEST_F(Sember, ColumnDescriptionsOutOfOrderFailInsteadOfRunningValuesTogether) {
    CsvOptions options;
    options.columns =
        "<ColumnDescription FieldNumber=\"2\" ElementName=\"Key\" DataType=\"AN\" DelimitText=\"false\"/>"
        "<ColumnDescription FieldNumber=\"1\" ElementName=\"Partner\" DataType=\"AN\" DelimitText=\"false\"/>";
    put("a.xml", document("<Row><Key>k</Key><Partner>p</Partner></Row>"));
    RunResult r = run(options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Error - Column 1 of Partner does not follow column 2", 0), 0u) << r.err;
}

TEST_F(Sember, DocumentErrors) {
    struct Case {
        std::string name;
        std::string content;
        std::string errStart;
        std::string closing;
    };
    // The first case shows that a file is read as a document whatever its extension. In the last
    // one each field is known, but Key comes after Text: fields may be left out, yet the order of
    // the descriptions must be kept. Every second document sorts after a.xml, so one document is
    // always processed before the failure.
    const std::vector<Case> cases = {
        {"notes.txt", "just some notes", "Parsing Error\n\nReason : \n",
         "1 Documents Processed\nAbnormal Termination\n"},
        {"b.xml", "<Other>" + row("p", "k", "t") + "</Other>",
         "Other Input Document Root Element Name not same as Grammar Root Element Name of Root\n",
         "1 Documents Processed\nAbnormal Termination\n"},
        {"b.xml", document(row("p", "k", "t") + "<Total/>"), "Record or Group Element not in Document Grammar: Total\n",
         "1 Documents Processed\nAbnormal Termination\n"},
        {"b.xml", document("<Row><Partner>p</Partner><Text>t</Text><Key>k</Key></Row>"),
         "Key Field Element not in Record Grammar for Row\n", "1 Documents Processed\nAbnormal Termination\n"},
    };
    for (const Case& c : cases) {
        // The name of the second document changes between cases, so the directory is made anew;
        // otherwise notes.txt would still be among the inputs of the later cases.
        fs::remove_all(dir_.path() / "in");
        fs::create_directory(dir_.path() / "in");
        put("a.xml", document(row("p", "ok", "first")));
        put(c.name, c.content);
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << r.err;
        EXPECT_EQ(r.out.substr(r.out.size() - c.closing.size()), c.closing) << r.out;
        // Rows of the documents before the failure, and of the failing one up to it, stay.
        EXPECT_EQ(output().substr(0, 13), "p,ok,\"first\"\n") << c.name;
    }
}

TEST_F(Sember, ValidationOfInputDocuments) {
    writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
    put("a.xml",
        "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"../Root.xsd\">" +
            row("p", "k", "fine") + "</Root>");
    put("b.xml",
        "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"../Root.xsd\">" +
            row("p", "k", "far too long") + "</Root>");
    RunResult unchecked = run();
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    RunResult r = run({}, {"-v"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Validation Error\n\nReason : \n", 0), 0u) << r.err;
    EXPECT_EQ(output(), "p,k,\"fine\"\n");
    EXPECT_NE(r.out.find("1 Documents Processed\nAbnormal Termination"), std::string::npos);
}

TEST_F(Sember, UnopenableOutputAndInputDirectory) {
    writeFile(dir_ / "d.xml", description_xml::csvDescription({}));
    RunResult noOutput = testing_support::runProgram(PROGRAM_NAME, {in(), dir_ / "no/such.csv", dir_ / "d.xml"});
    EXPECT_EQ(noOutput.exitCode, 1);
    EXPECT_EQ(noOutput.err, "Failure in opening output file " + (dir_ / "no/such.csv") + "\n");
    EXPECT_EQ(noOutput.out, "0 Documents Processed\nAbnormal Termination\n");
    RunResult noInput = testing_support::runProgram(PROGRAM_NAME, {dir_ / "missing", dir_ / "out.csv", dir_ / "d.xml"});
    EXPECT_EQ(noInput.exitCode, 1);
    EXPECT_EQ(noInput.err, "Failure in opening input directory " + (dir_ / "missing") + "/\n");
}

TEST_F(Sember, CaddowThenSemberGivesBackTheInput) {
    // Quoted texts with commas, doubled quotes, a lone line feed inside a value and
    // CR LF records; numbers and dates converted both ways.
    CsvOptions options{.documentBreak = 2, .partnerBreak = 1, .terminator = "W"};
    options.columns =
        "<ColumnDescription FieldNumber=\"1\" ElementName=\"Partner\" DataType=\"AN\" DelimitText=\"false\"/>"
        "<ColumnDescription FieldNumber=\"2\" ElementName=\"Key\" DataType=\"AN\" DelimitText=\"false\"/>"
        "<ColumnDescription FieldNumber=\"3\" ElementName=\"Text\" DataType=\"AN\" DelimitText=\"true\"/>"
        "<ColumnDescription FieldNumber=\"4\" ElementName=\"Amount\" DataType=\"N2\" DelimitText=\"false\"/>"
        "<ColumnDescription FieldNumber=\"5\" ElementName=\"Date\" DataType=\"DYYYYMMDD\" DelimitText=\"false\"/>";
    const std::string csv =
        "P1,A,\"plain\",1999,20240115\r\n"
        "P1,A,\"comma, and \"\"quotes\"\"\",-12345,20240229\r\n"
        "P1,B,\"line\nfeed\",,20231231\r\n"
        "P2,C,,100,19991231\r\n";
    writeFile(dir_ / "in.csv", csv);
    writeFile(dir_ / "d.xml", description_xml::csvDescription(options));
    fs::create_directory(dir_.path() / "xml");
    RunResult caddow = testing_support::runProgram("Caddow", {dir_ / "in.csv", dir_ / "xml", dir_ / "d.xml"});
    ASSERT_EQ(caddow.exitCode, 0) << caddow.err;
    std::string back;
    for (const char* partner : {"P1", "P2"}) {
        RunResult r =
            testing_support::runProgram(PROGRAM_NAME, {dir_ / "xml/" + partner, dir_ / "out.csv", dir_ / "d.xml"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        back += output();
    }
    EXPECT_EQ(back, csv);
}

}  // namespace

namespace {

// A failure that concerns one document names it after its message: its path and the
// line of the element in work (the field element, when it is one).
TEST_F(Sember, ADocumentFailureIsFollowedByItsLocation) {
    put("a.xml", document(row("p", "1", "a")));
    put("b.xml", "<?xml version=\"1.0\"?>\n<Root>\n<Row><Key>1</Key>\n<Other>x</Other></Row>\n</Root>\n");
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Other Field Element not in Record Grammar for Row\nLocation - " + in() + "/b.xml, line 4\n");
    EXPECT_EQ(output(), "p,1,\"a\"\n") << "the rows of the document before stay";

    fs::remove(dir_.path() / "in" / "b.xml");
    put("c.xml", "<Root>\n<Row>\n</Root>\n");
    r = run();
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> locations = locationLines(r.err);
    ASSERT_EQ(locations.size(), 1u) << r.err;
    EXPECT_EQ(locations[0], "Location - " + in() + "/c.xml, line 3");
    EXPECT_EQ(r.err.rfind("Parsing Error\n", 0), 0u) << r.err;
}

}  // namespace

namespace {

// Names and texts taken from the input are printed with their control bytes shown, so
// that none of them can make a line of its own.
TEST_F(Sember, NamesFromTheInputCannotForgeLines) {
    // Printed raw, this file name would put "Normal completion.xml" on a line of its own. Shown as
    // \x0A, the line feed keeps the name on one line.
    put("a\nNormal completion.xml", document(row("p", "1", "a")));
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Processing document...\n" + in() +
                         "/a\\x0ANormal completion.xml\n1 Documents Processed\nNormal completion\n");

    // The parse-error report quotes the line of the document that did not parse.
    put("b.xml", "<Root>\n<Row>\fNormal completion</Row>\n</Root>\n");
    // A form feed is not a character XML 1.0 allows, so b.xml fails to parse, and the report
    // quotes the very line that holds it.
    r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Source Text : \n<Row>\\x0CNormal completion</Row>\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\f"), std::string::npos) << "no control byte printed";
}

}  // namespace

namespace {

// Documents are read as streams and converted while they are read; still nothing of a
// document that is not well formed, or not valid with "-v", stays in the output, however
// far into it the fault lies and whatever failed before it, and the rows of the
// documents before it stay. Each case runs into a regular file (whose end is cut back)
// and into a pipe (where every document is checked before it is converted).
TEST_F(Sember, NothingOfADocumentThatTurnsOutNotWellFormedOrNotValid) {
    writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
    const std::string head =
        "<?xml version=\"1.0\"?>\n<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"../Root.xsd\">\n";
    // More rows than the output buffer holds, so that some have reached the file before
    // the fault is met.
    std::string many;
    const std::string padding(100, 'k');
    for (int i = 0; i < 12000; ++i) many += row("p", "b" + std::to_string(i) + padding, "t") + "\n";
    const std::string cannotBeWritten = row("a,b", "k", "t") + "\n";
    struct Case {
        std::string label;
        std::string b;  // the second document
        std::vector<std::string> options;
        std::string errStart;
    };
    const std::vector<Case> cases = {
        {"broken near its end",
         head + many + "<Row><Partner>p</Partner></Row><Broken></Root>\n",
         {},
         "Parsing Error\n\nReason : \nOpening and ending tag mismatch: Broken line 12003 and Root\n"},
        {"unfinished", head + many + "<Row><Partner>p</Partn", {}, "Parsing Error\n\nReason : \n"},
        {"a row that cannot be written before the break",
         head + many + cannotBeWritten + many + "</Broken>",
         {},
         "Parsing Error\n\nReason : \n"},
        {"invalid near its end",
         head + many + row("p", "k", "far too long") + "\n" + row("p", "k", "t") + "</Root>\n",
         {"-v"},
         "Validation Error\n\nReason : \n"},
        {"a row that cannot be written before the invalid one",
         head + cannotBeWritten + many + row("p", "k", "far too long") + "</Root>\n",
         {"-v"},
         "Validation Error\n\nReason : \n"},
        {"invalid, then broken",
         head + row("p", "k", "far too long") + many + "<Broken></Root>\n",
         {"-v"},
         "Parsing Error\n\nReason : \n"},
    };
    put("a.xml", head + row("p", "a", "first") + "</Root>\n");
    for (const Case& c : cases) {
        put("b.xml", c.b);
        put("c.xml", head + row("p", "c", "third") + "</Root>\n");
        RunResult file = run({}, c.options);
        EXPECT_EQ(file.exitCode, 1) << c.label;
        EXPECT_EQ(file.err.substr(0, c.errStart.size()), c.errStart) << c.label << "\n" << file.err.substr(0, 300);
        EXPECT_EQ(locationLines(file.err).size(), 1u) << c.label;
        EXPECT_EQ(file.out, "Processing document...\n" + in() + "/a.xml\n1 Documents Processed\nAbnormal Termination\n")
            << c.label;
        EXPECT_EQ(output(), "p,a,\"first\"\n") << c.label;

        std::vector<std::string> args = {in(), "/dev/stdout", dir_ / "d.xml"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult piped = testing_support::runProgram(PROGRAM_NAME, args);
        EXPECT_EQ(piped.exitCode, 1) << c.label;
        // Into the run's own standard output, the progress and closing lines go to
        // standard error, around the same report.
        EXPECT_EQ(piped.err, "Processing document...\n" + in() + "/a.xml\n" + file.err +
                                 "1 Documents Processed\nAbnormal Termination\n")
            << c.label;
        EXPECT_EQ(piped.out, "p,a,\"first\"\n") << c.label;
        EXPECT_NE(piped.out.find("p,a,\"first\"\n"), std::string::npos) << c.label;
        EXPECT_EQ(piped.out.find("p,b"), std::string::npos) << c.label << ": a row of the failing document";
        EXPECT_EQ(piped.out.find("third"), std::string::npos) << c.label;
    }
}

// A row that cannot be written fails its document only once the document turned out
// well formed: then the rows before it stay, as when documents were loaded whole.
TEST_F(Sember, AFailingRowOfAWellFormedDocumentKeepsTheRowsBeforeIt) {
    std::string many;
    for (int i = 0; i < 12000; ++i) many += row("p", std::to_string(i), "t") + "\n";
    // Good rows stand on both sides of the bad one, so the test notices both rows lost before it
    // and rows written after it.
    put("a.xml", document(many + row("a,b", "k", "t") + many));
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Error - Value of Partner cannot be written to the CSV file", 0), 0u) << r.err;
    EXPECT_EQ(locationLines(r.err), std::vector<std::string>{"Location - " + in() + "/a.xml, line 12002"});
    // The document is listed, since it is well formed, but not counted, since its conversion
    // failed.
    EXPECT_EQ(r.out, "Processing document...\n" + in() + "/a.xml\n0 Documents Processed\nAbnormal Termination\n");
    std::string expected;
    for (int i = 0; i < 12000; ++i) expected += "p," + std::to_string(i) + ",\"t\"\n";
    EXPECT_EQ(output(), expected);
}

// A document past the limits of input documents fails as one that is not well formed:
// nothing of it stays in the output, whether or not it is checked first. A row element
// too large to read whole fails as a row that cannot be written: the rows before it stay.
TEST_F(Sember, DocumentsPastTheLimitsOfInputDocuments) {
    std::string attributes;
    for (int i = 0; i < 1001; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
    std::string deep;
    for (int i = 0; i < 255; ++i) deep = "<N>" + deep + "</N>";
    std::string emptyFields;
    for (int i = 0; i < 200000; ++i) emptyFields += "<Text/>";
    const std::string before = row("p", "1", "t") + "\n" + row("p", "2", "t") + "\n";
    struct Case {
        std::string label;
        std::string b;
        std::string err;
        bool printed;  // the document's path, and its rows before the fault, are in the output
    };
    const std::vector<Case> cases = {
        {"attributes", document(before + "<Row" + attributes + "/>"),
         "Error - More than 1000 attributes on one element\nLocation - " + in() + "/b.xml, line 4\n", false},
        {"depth", document(before + "<Row><Text>" + deep + "</Text></Row>"),
         "Error - Elements nested more than 256 deep\nLocation - " + in() + "/b.xml, line 4\n", false},
        {"a row too large", document(before + "<Row>" + emptyFields + "</Row>"),
         "Error - Record element larger than 16 MB in memory: Row\nLocation - " + in() + "/b.xml, line 4\n", true},
    };
    put("a.xml", document(row("p", "a", "first")));
    for (const Case& c : cases) {
        put("b.xml", c.b);
        RunResult file = run();
        EXPECT_EQ(file.exitCode, 1) << c.label;
        EXPECT_EQ(file.err, c.err) << c.label;
        EXPECT_EQ(file.out, "Processing document...\n" + in() + "/a.xml\n" + (c.printed ? in() + "/b.xml\n" : "") +
                                "1 Documents Processed\nAbnormal Termination\n")
            << c.label;
        EXPECT_EQ(output(), "p,a,\"first\"\n" + std::string(c.printed ? "p,1,\"t\"\np,2,\"t\"\n" : "")) << c.label;

        // Checked first, since a pipe cannot be cut back (the progress lines go to standard
        // error then).
        RunResult piped = testing_support::runProgram(PROGRAM_NAME, {in(), "/dev/stdout", dir_ / "d.xml"});
        EXPECT_EQ(piped.exitCode, 1) << c.label;
        EXPECT_NE(piped.err.find(c.err), std::string::npos) << c.label << "\n" << piped.err;
    }
}

// A file at the output path that is there before the run and that the run would read as
// one of its input documents, under any of its names, is refused before anything is
// written. An output file the run creates in the input directory is not read, and a
// name beginning with a dot is no input document.
TEST_F(Sember, AnInputDocumentIsNeverTheOutputFile) {
    const std::string a = document(row("p", "a", "first"));
    put("a.xml", a);
    fs::create_hard_link(dir_.path() / "in/a.xml", dir_.path() / "hard.csv");
    fs::create_symlink(dir_.path() / "in/a.xml", dir_.path() / "link.csv");
    writeFile(dir_ / "d.xml", description_xml::csvDescription({}));
    const auto sember = [&](const std::string& output) {
        return testing_support::runProgram(PROGRAM_NAME, {in(), output, dir_ / "d.xml"});
    };
    for (const std::string& output :
         {in() + "/a.xml", in() + "/./a.xml", in() + "/../in/a.xml", dir_ / "hard.csv", dir_ / "link.csv"}) {
        RunResult r = sember(output);
        EXPECT_EQ(r.exitCode, 1) << output;
        EXPECT_EQ(r.err, "Error - The output file " + output + " is one of the input documents of " + in() +
                             "; it is not written over\n");
        EXPECT_EQ(r.out, "0 Documents Processed\nAbnormal Termination\n");
        EXPECT_EQ(readFile(dir_.path() / "in/a.xml"), a) << output;
    }

    const std::string rows = "p,a,\"first\"\n";
    RunResult created = sember(in() + "/new.csv");
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "Processing document...\n" + in() + "/a.xml\n1 Documents Processed\nNormal completion\n");
    EXPECT_EQ(readFile(dir_.path() / "in/new.csv"), rows);

    writeFile(dir_.path() / "in/.hidden.csv", "old");
    RunResult hidden = sember(in() + "/.hidden.csv");
    EXPECT_EQ(hidden.exitCode, 1) << "new.csv is an input document now";
    fs::remove(dir_.path() / "in/new.csv");
    hidden = sember(in() + "/.hidden.csv");
    EXPECT_EQ(hidden.exitCode, 0) << hidden.err;
    EXPECT_EQ(readFile(dir_.path() / "in/.hidden.csv"), rows);
}

// An output that is one of the run's own descriptors, under any of its names, is written
// through it: in a pipe as it is, after the earlier bytes of a file, appended to a file
// that appends. The progress and closing lines then go to standard error, so that the
// rows stay whole.
TEST_F(Sember, TheOwnStandardOutputIsWrittenThroughWithTheLinesOnStandardError) {
    put("a.xml", document(row("p", "a", "first") + row("p", "b", "second")));
    writeFile(dir_ / "d.xml", description_xml::csvDescription({}));
    for (const std::string output : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        for (const testing_support::StandardOutput kind : testing_support::kEveryStandardOutput) {
            SCOPED_TRACE(output + " " + describe(kind));
            RunResult r = testing_support::runWithStandardOutput(PROGRAM_NAME, {in(), output, dir_ / "d.xml"}, kind,
                                                                 dir_ / "log");
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out, "p,a,\"first\"\np,b,\"second\"\n");
            EXPECT_EQ(r.err, "Processing document...\n" + in() + "/a.xml\n1 Documents Processed\nNormal completion\n");
        }
    }
}

// Every text and CDATA piece of a field is its value; a field holding elements fails its
// row, and so does an element no description names, whatever it holds.
TEST_F(Sember, AFieldIsAllItsTextAndNeverHoldsElements) {
    using Outcome = testing_support::FieldTextShape::Outcome;
    for (const auto& shape : testing_support::fieldTextShapes()) {
        SCOPED_TRACE(shape.what);
        put("a.xml", document(row("p", "1", "first") + "<Row><Key>2</Key><Text>" + shape.content + "</Text></Row>"));
        RunResult r = run();
        switch (shape.outcome) {
            case Outcome::Value:
                EXPECT_EQ(r.exitCode, 0) << r.err;
                EXPECT_EQ(output(), "p,1,\"first\"\n,2,\"" + std::string(shape.value) + "\"\n");
                break;
            case Outcome::Absent:
                EXPECT_EQ(r.exitCode, 0) << r.err;
                EXPECT_EQ(output(), "p,1,\"first\"\n,2\n");
                break;
            case Outcome::HoldsElement:
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(withoutLocation(r.err),
                          "Error - Field element Text of record Row holds elements; a field holds only text\n");
                EXPECT_EQ(locationLines(r.err), std::vector<std::string>{"Location - " + in() + "/a.xml, line 2"});
                EXPECT_EQ(output(), "p,1,\"first\"\n");
                break;
        }
    }
    for (const std::string unknown : {"<Other>x</Other>", "<Other><b>x</b></Other>"}) {
        put("a.xml", document("<Row><Key>1</Key>" + unknown + "</Row>"));
        RunResult r = run();
        EXPECT_EQ(r.exitCode, 1) << unknown;
        EXPECT_EQ(withoutLocation(r.err), "Other Field Element not in Record Grammar for Row\n") << unknown;
    }
}

// Columns of one case name and one value, both quoted as DelimitText says.
std::string twoColumns(const std::string& delimitText) {
    return "<ColumnDescription FieldNumber=\"1\" ElementName=\"Case\" DataType=\"AN\" DelimitText=\"" + delimitText +
           "\"/><ColumnDescription FieldNumber=\"2\" ElementName=\"Value\" DataType=\"AN\" DelimitText=\"" +
           delimitText + "\"/>";
}

// The values of every Column02 element of a Row/Column document, as XML text.
std::vector<std::string> secondColumns(const std::string& document) {
    std::vector<std::string> values;
    for (std::size_t at = document.find("<Column02>"); at != std::string::npos; at = document.find("<Column02>", at)) {
        at += 10;
        values.push_back(document.substr(at, document.find("</Column02>", at) - at));
    }
    return values;
}

// DelimitText "minimal": a value goes inside text delimiters only when it holds the column
// delimiter, the text delimiter, the record terminator or a line end, or begins or ends
// with a blank. Caddow reads the file as it reads the one quoted throughout, and
// Quorrel gives back every value as it was, blanks included.
TEST_F(Sember, MinimalQuotingQuotesOnlyValuesThatNeedIt) {
    struct Case {
        const char* name;
        std::string xml;      // the value as element text
        std::string written;  // the value as written
        std::string caddow;   // the value Caddow reads back (text cells lose outer blanks)
        std::string quorrel;  // the value Quorrel reads back, as XML text
    };
    const std::vector<Case> cases = {
        {"none", "plain text", "plain text", "plain text", "plain text"},
        {"delimiter", "a,b", "\"a,b\"", "a,b", "a,b"},
        {"text delimiter", "say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\"", "say \"hi\""},
        {"carriage return", "cr&#13;here", "\"cr\rhere\"", "cr&#13;here", "cr&#13;here"},
        {"line feed", "two&#10;lines", "\"two\nlines\"", "two\nlines", "two\nlines"},
        {"leading blank", " lead", "\" lead\"", "lead", " lead"},
        {"trailing blank", "trail ", "\"trail \"", "trail", "trail "},
        {"tab at the end", "tab&#9;", "\"tab\t\"", "tab", "tab\t"},
    };
    std::string rows;
    std::string expected;
    for (const Case& c : cases) {
        rows += std::string("<Row><Case>") + c.name + "</Case><Value>" + c.xml + "</Value></Row>";
        expected += std::string(c.name) + "," + c.written + "\r\n";
    }
    put("a.xml", document(rows));
    const std::string csvPath = dir_ / "out.csv";
    std::string documents[2];
    for (const std::string delimitText : {"minimal", "true"}) {
        SCOPED_TRACE(delimitText);
        CsvOptions options{.terminator = "W"};
        options.columns = twoColumns(delimitText);
        const RunResult r = run(options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        if (delimitText == "minimal") {
            EXPECT_EQ(output(), expected);
            // Quorrel, which keeps blanks, reads each value back as it was.
            testing_support::RunOptions quorrelOptions;
            quorrelOptions.setEnv = {{"TAVSCHEMAS", "/schemas/"}, {"LC_ALL", "C"}};
            const RunResult quorrel =
                testing_support::runProgram("Quorrel", {csvPath, dir_ / "rows.xml"}, quorrelOptions);
            ASSERT_EQ(quorrel.exitCode, 0) << quorrel.err;
            std::vector<std::string> wanted;
            for (const Case& c : cases) wanted.push_back(c.quorrel);
            EXPECT_EQ(secondColumns(readFile(dir_ / "rows.xml")), wanted);
        }
        fs::remove_all(dir_.path() / "xml");
        fs::create_directory(dir_.path() / "xml");
        const RunResult caddow = testing_support::runProgram("Caddow", {csvPath, dir_ / "xml", dir_ / "d.xml"});
        ASSERT_EQ(caddow.exitCode, 0) << caddow.err;
        documents[delimitText == "minimal" ? 0 : 1] = readFile(dir_ / "xml/Root.xml");
    }
    EXPECT_EQ(documents[0], documents[1]);
    std::string values;
    for (const Case& c : cases)
        values += std::string("<Row><Case>") + c.name + "</Case><Value>" + c.caddow + "</Value></Row>";
    EXPECT_NE(documents[0].find("<Root>" + values + "</Root>"), std::string::npos) << documents[0];
}

TEST_F(Sember, MinimalQuotingKnowsTheDescribedDelimitersAndTheHeader) {
    // A record terminator that is no line end, another column delimiter and text delimiter.
    CsvOptions options{.terminator = "7C", .columnDelimiter = ";", .textDelimiter = "'", .headerRecords = "1"};
    options.columns =
        "<ColumnDescription FieldNumber=\"1\" ElementName=\"Case\" ColumnName=\"Case; name\" DataType=\"AN\" "
        "DelimitText=\"minimal\"/><ColumnDescription FieldNumber=\"2\" ElementName=\"Value\" DataType=\"AN\" "
        "DelimitText=\"minimal\"/>";
    put("a.xml", document("<Row><Case>a</Case><Value>x|y</Value></Row><Row><Case>b</Case><Value>it's</Value></Row>"
                          "<Row><Case>c</Case><Value>a,\"b\"</Value></Row>"));
    const RunResult r = run(options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(output(), "'Case; name';Value|a;'x|y'|b;'it''s'|c;a,\"b\"|");
    fs::create_directory(dir_.path() / "xml");
    const RunResult caddow = testing_support::runProgram("Caddow", {dir_ / "out.csv", dir_ / "xml", dir_ / "d.xml"});
    ASSERT_EQ(caddow.exitCode, 0) << caddow.err;
    EXPECT_NE(readFile(dir_ / "xml/Root.xml")
                  .find("<Row><Case>a</Case><Value>x|y</Value></Row><Row><Case>b</Case><Value>it's</Value></Row>"
                        "<Row><Case>c</Case><Value>a,\"b\"</Value></Row>"),
              std::string::npos);
}

// ByteOrderMark "true": the file starts with the UTF-8 byte-order mark, before the header
// line; Caddow skips it on the way back. A file in another code page gets no such mark:
// the run stops before the output is opened.
TEST_F(Sember, AByteOrderMarkStartsTheFileWhenTheDescriptionAsksForOne) {
    put("a.xml", document(row("Bj\xC3\xB6rk", "1", "Zo\xC3\xAB")));
    testing_support::RunOptions utf8;
    utf8.setEnv = {{"LC_ALL", "C.UTF-8"}};
    const auto runIn = [&](const testing_support::RunOptions& locale, const CsvOptions& options) {
        writeFile(dir_ / "d.xml", description_xml::csvDescription(options));
        return testing_support::runProgram(PROGRAM_NAME, {in(), dir_ / "out.csv", dir_ / "d.xml"}, locale);
    };
    struct Case {
        std::string setting;
        std::string headerRecords;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"true", "",
         "\xEF\xBB\xBF"
         "Bj\xC3\xB6rk,1,\"Zo\xC3\xAB\"\n"},
        {"true", "1",
         "\xEF\xBB\xBF"
         "Partner,Key,\"Text\"\nBj\xC3\xB6rk,1,\"Zo\xC3\xAB\"\n"},
        {"false", "", "Bj\xC3\xB6rk,1,\"Zo\xC3\xAB\"\n"},
        {"", "", "Bj\xC3\xB6rk,1,\"Zo\xC3\xAB\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting + "/" + c.headerRecords);
        const RunResult r = runIn(utf8, {.headerRecords = c.headerRecords, .byteOrderMark = c.setting});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(output(), c.written);
    }
    fs::create_directory(dir_.path() / "xml");
    const RunResult caddow =
        testing_support::runProgram("Caddow", {dir_ / "out.csv", dir_ / "xml", dir_ / "d.xml"}, utf8);
    ASSERT_EQ(caddow.exitCode, 0) << caddow.err;
    EXPECT_NE(readFile(dir_ / "xml/Root.xml").find("<Row><Partner>Bj\xC3\xB6rk</Partner>"), std::string::npos);

    fs::remove(dir_.path() / "out.csv");
    testing_support::RunOptions latin1;
    latin1.setEnv = {{"LC_ALL", "C"}};
    const RunResult refused = runIn(latin1, {.byteOrderMark = "true"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "Error - ByteOrderMark names UTF-8, but the CSV file is written in the code page ISO-8859-1\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "out.csv"));
}

}  // namespace

namespace {

// Into a pipe every document is checked before it is converted. One changed after its
// check, while its rows are being sent (made not valid with "-v", or not well formed),
// fails, where it used to end with "Normal completion", or with a parse error that blamed
// the document for the change. The pipe holds the run in the write of its first block
// while the document is written in place, its length kept; it was dated long ago, so that
// the write gives it another modification time however coarse the clock.
TEST_F(Sember, ADocumentChangedAfterItsCheckFailsIntoAPipe) {
    writeFile(dir_ / "Root.xsd", description_xml::csvDocumentSchema());
    writeFile(dir_ / "d.xml", description_xml::csvDescription({}));
    std::string rows;
    const std::string key(100, 'k');
    for (int i = 0; i < 20000; ++i) rows += row("p", key + std::to_string(i), "t") + "\n";
    const std::string last = "<Row><Partner>p</Partner><Text>ab</Text>    </Row>\n</Root>\n";
    const std::string content =
        "<?xml version=\"1.0\"?>\n<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"../Root.xsd\">\n" +
        rows + last;
    struct Case {
        std::string label;
        std::vector<std::string> options;
        std::string from;
        std::string to;
    };
    const std::vector<Case> cases = {
        {"made not valid", {"-v"}, "<Text>ab</Text>    ", "<Text>abcdef</Text>"},
        {"made not well formed", {}, "</Root>", "</Rooo>"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.from.size(), c.to.size());
        const std::string path = dir_ / "in/a.xml";
        put("a.xml", content);
        const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
        const std::string fifo = dir_ / "out.pipe";
        fs::remove(fifo);
        std::vector<std::string> args = {in(), fifo, dir_ / "d.xml"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string written;
        const RunResult r = testing_support::runIntoFifo(
            PROGRAM_NAME, args, fifo,
            [&] {
                const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                const auto at = static_cast<off_t>(content.rfind(c.from));
                EXPECT_EQ(::pwrite(fd, c.to.data(), c.to.size(), at), static_cast<ssize_t>(c.to.size()));
                ::close(fd);
            },
            written);
        EXPECT_EQ(r.exitCode, 1) << c.label;
        EXPECT_EQ(r.err, "Error - The document " + path + " changed while it was read\n") << c.label;
        EXPECT_EQ(r.out, "Processing document...\n0 Documents Processed\nAbnormal Termination\n") << c.label;
        EXPECT_GE(written.size(), std::size_t{1} << 20) << c.label << ": the change came while rows were sent";
    }
}

}  // namespace

namespace {

// On the way from XML a value that is no number of its column's type fails its
// document, and the Location line names the record element's line and the field
// element; a date of another form, too.
TEST_F(Sember, AFieldThatIsNoNumberOrDateIsNamedWithItsElement) {
    const CsvOptions typed{
        .columns =
            "<ColumnDescription FieldNumber=\"1\" ElementName=\"Amount\" DataType=\"N2\" DelimitText=\"false\"/>"
            "<ColumnDescription FieldNumber=\"2\" ElementName=\"Price\" DataType=\"R\" DelimitText=\"false\"/>"
            "<ColumnDescription FieldNumber=\"3\" ElementName=\"Since\" DataType=\"DYYYYMMDD\" "
            "DelimitText=\"false\"/>"};
    struct Case {
        std::string row;
        std::string err;
        std::string element;  // as the Location line names it
    };
    const std::vector<Case> cases = {
        {"<Amount>1e5</Amount>", "Error - 1e5 is not a number of type N2 for Amount\n", "Amount"},
        {"<Amount>- 5</Amount>", "Error - - 5 is not a number of type N2 for Amount\n", "Amount"},
        {"<Price>1,5</Price>", "Error - 1,5 is not a number of type R for Price\n", "Price"},
        {"<Amount>2</Amount><Since>2024-1-15</Since>", "Error - Date field in incorrect format: 2024-1-15\n", "Since"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        put("a.xml", "<?xml version=\"1.0\"?>\n<Root>\n<Row><Amount>1.5</Amount><Price>2</Price></Row>\n<Row>" + c.row +
                         "</Row>\n</Root>\n");
        const RunResult r = run(typed);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err + "Location - " + in() + "/a.xml, line 4, element " + c.element + "\n");
        EXPECT_EQ(r.out, "Processing document...\n" + in() + "/a.xml\n0 Documents Processed\nAbnormal Termination\n");
    }
    put("a.xml", document("<Row><Amount>-1.5</Amount><Price>+2.50</Price><Since>2024-01-15</Since></Row>"));
    const RunResult r = run(typed);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(output(), "-150,2.50,20240115\n");
}

}  // namespace

namespace {

// The arguments of an XML-to-legacy program in another order: the Location line says
// which is which and gives the command in Sember's order, after the frame's own message
// where there is one; nothing given in the wrong place is written over.
TEST_F(Sember, ArgumentsOutOfPlaceAreNamedInTheLocationLine) {
    put("a.xml", document(row("p", "1", "a")));
    writeFile(dir_ / "d.xml", description_xml::csvDescription({}));
    const std::string csv = dir_ / "out.csv";
    const std::string description = dir_ / "d.xml";
    writeFile(csv, "old\n");
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"the output file and the description swapped",
         {in(), description, csv},
         testing_support::loadFailureReport(csv, "Start tag expected, '<' not found", "old", 1, 1) +
             "Location - argument 3 (FileDescriptionDocument.xml), " + csv + ", is not XML; fix: Sember " + in() + " " +
             csv + " " + description + "\n"},
        {"the input directory and the output file swapped",
         {csv, in(), description},
         "Failure in opening input directory " + csv + "/\nLocation - argument 1 (InputDirectory), " + csv +
             ", is a file; argument 2 (OutputFile.CSV), " + in() + ", is a directory; fix: Sember " + in() + " " + csv +
             " " + description + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = testing_support::runProgram(PROGRAM_NAME, c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "0 Documents Processed\nAbnormal Termination\n");
        EXPECT_EQ(readFile(dir_.path() / "out.csv"), "old\n");
        EXPECT_EQ(readFile(dir_.path() / "d.xml"), description_xml::csvDescription({}));
    }
}

}  // namespace
