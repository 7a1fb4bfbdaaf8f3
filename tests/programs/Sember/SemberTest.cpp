// SPDX-License-Identifier: Apache-2.0
// Sember end to end: rows of every document of a directory into one CSV file, in
// name order, and the ways a document can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../Caddow/CsvDescriptions.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using csv_test::DescriptionOptions;
using testing_support::locationLines;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::withoutLocation;
using testing_support::writeFile;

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
    RunResult run(const DescriptionOptions& options = {}, std::vector<std::string> extra = {}) {
        writeFile(dir_ / "d.xml", csv_test::descriptionText(options));
        std::vector<std::string> args = {in(), dir_ / "out.csv", dir_ / "d.xml"};
        args.insert(args.end(), extra.begin(), extra.end());
        return testing_support::runProgram(PROGRAM_NAME, args);
    }
    std::string in() const { return dir_ / "in"; }
    std::string output() const { return readFile(dir_.path() / "out.csv"); }
    TempDir dir_;
};

TEST_F(Sember, RowsOfAllDocumentsInNameOrder) {
    put("b.xml", document(row("p", "4", "d") + row("p", "5", "e") + row("p", "6", "f")));
    put("a.xml", document(row("p", "1", "a") + "\n  <!-- c -->\n" + row("p", "2", "") + row("", "", "c")));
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
    EXPECT_TRUE(fs::exists(dir_.path() / "out.csv"));
    EXPECT_EQ(output(), "");

    put("a.xml", "<Root/>");
    put("b.xml", document("<Row/><Row><Key></Key><Text><!-- none --></Text></Row>"));
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("2 Documents Processed"), std::string::npos);
    EXPECT_EQ(output(), "\n\n");
}

TEST_F(Sember, QuotingAndDelimitersAsTheDescriptionSays) {
    put("a.xml", document(row("p", "k", "say \"hi\", then") + row("p", "k", "\"")));
    RunResult r = run({.terminator = "W", .columnDelimiter = "09", .textDelimiter = "'"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(output(), "p\tk\t'say \"hi\", then'\r\np\tk\t'\"'\r\n");
    RunResult doubled = run();
    EXPECT_EQ(doubled.exitCode, 0);
    EXPECT_EQ(output(), "p,k,\"say \"\"hi\"\", then\"\np,k,\"\"\"\"\n");
}

TEST_F(Sember, ValuesThatCannotBeReadBackFailTheDocument) {
    struct Case {
        std::string rows;
        std::string err;
    };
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
    put("a.xml", document(row("p", "k", "two&#10;lines") + row("p", "k", "x&#13;&#10;y")));
    RunResult r = run({.terminator = "W"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(output(), "p,k,\"two\nlines\"\r\np,k,\"x\r\ny\"\r\n");
}

TEST_F(Sember, OneHeaderLineOfColumnNamesComesFirst) {
    DescriptionOptions options;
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
    RunResult r = run({.terminator = "W"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(withoutLocation(r.err),
              "Error - Value of Key cannot be written to the CSV file (DelimitText is false and it ends the record "
              "with the first byte of the record terminator): k\\x0D\n");
    EXPECT_EQ(output(), "p,k\rx\r\n");
}

TEST_F(Sember, ColumnDescriptionsOutOfOrderFailInsteadOfRunningValuesTogether) {
    DescriptionOptions options;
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
    writeFile(dir_ / "Root.xsd", csv_test::instanceSchema());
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
    writeFile(dir_ / "d.xml", csv_test::descriptionText({}));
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
    DescriptionOptions options{.documentBreak = 2, .partnerBreak = 1, .terminator = "W"};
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
    writeFile(dir_ / "d.xml", csv_test::descriptionText(options));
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
    put("a\nNormal completion.xml", document(row("p", "1", "a")));
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Processing document...\n" + in() +
                         "/a\\x0ANormal completion.xml\n1 Documents Processed\nNormal completion\n");

    // The parse-error report quotes the line of the document that did not parse.
    put("b.xml", "<Root>\n<Row>\fNormal completion</Row>\n</Root>\n");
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
    writeFile(dir_ / "Root.xsd", csv_test::instanceSchema());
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
        EXPECT_EQ(piped.err, file.err) << c.label;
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
    put("a.xml", document(many + row("a,b", "k", "t") + many));
    RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Error - Value of Partner cannot be written to the CSV file", 0), 0u) << r.err;
    EXPECT_EQ(locationLines(r.err), std::vector<std::string>{"Location - " + in() + "/a.xml, line 12002"});
    EXPECT_EQ(r.out, "Processing document...\n" + in() + "/a.xml\n0 Documents Processed\nAbnormal Termination\n");
    std::string expected;
    for (int i = 0; i < 12000; ++i) expected += "p," + std::to_string(i) + ",\"t\"\n";
    EXPECT_EQ(output(), expected);
}

}  // namespace

namespace {

// On the way from XML a value that is no number of its column's type fails its
// document, and the Location line names the record element's line and the field
// element; a date of another form, too.
TEST_F(Sember, AFieldThatIsNoNumberOrDateIsNamedWithItsElement) {
    const DescriptionOptions typed{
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
    writeFile(dir_ / "d.xml", csv_test::descriptionText({}));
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
        EXPECT_EQ(readFile(dir_.path() / "d.xml"), csv_test::descriptionText({}));
    }
}

// A character the locale's character set has no form for: the Location line names the
// locale and how to choose another.
TEST_F(Sember, AValueOutsideTheLocaleNamesTheLocale) {
    put("a.xml",
        "<?xml version=\"1.0\"?>\n<Root>\n<Row><Partner>p</Partner><Text>5 \xE2\x82\xAC</Text></Row>\n</Root>\n");
    testing_support::RunOptions latin1;
    latin1.setEnv = {{"LC_ALL", "C"}};
    writeFile(dir_ / "d.xml", csv_test::descriptionText({}));
    const std::vector<std::string> args = {in(), dir_ / "out.csv", dir_ / "d.xml"};
    const RunResult r = testing_support::runProgram(PROGRAM_NAME, args, latin1);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - Text of element Text cannot be converted to the code page ISO-8859-1\nLocation - " +
                         in() +
                         "/a.xml, line 3; the locale C (LC_ALL) writes legacy text as ISO-8859-1; fix: run in a "
                         "locale whose character set has the character, for example LC_ALL=C.UTF-8; locale -a lists "
                         "the others\n");
    testing_support::RunOptions utf8;
    utf8.setEnv = {{"LC_ALL", "C.UTF-8"}};
    const RunResult u = testing_support::runProgram(PROGRAM_NAME, args, utf8);
    EXPECT_EQ(u.exitCode, 0) << u.err;
    EXPECT_EQ(output(), "p,,\"5 \xE2\x82\xAC\"\n");
}

}  // namespace
