// SPDX-License-Identifier: Apache-2.0
// Pallix end to end: Row/Column XML document to CSV file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FieldTextShapes.h"
#include "support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

// Runs Pallix on XML documents and checks the CSV file it writes, its messages and its exit code.
// Most tests go through pallix(), which fixes the locale; the round trips call runProgram()
// directly, since Quorrel first turns a CSV file into the XML that Pallix reads. Many tests put
// known text into the output file beforehand, so that an untouched file can be told from one that
// was emptied or rewritten. A document that is not well formed or not valid leaves the output
// alone, whereas a bad row in a sound document keeps the rows before it.
const std::string kFixtures = FIXTURE_DIR;
const std::string kUsage = "Usage: Pallix InputFile.XML OutputFile.CSV options or Pallix -h\n";
// The comparison is exact, so the blanks before the line ends in the first two lines have to stay.
const std::string kHelp =
    "Converts an input XML document in Row/ColumnXX \n"
    "format into an output comma separated value file. \n"
    "\n"
    "Arguments:\n"
    "  InputFile.XML    Input XML instance document\n"
    "  OutputFile.CSV   Output CSV file\n"
    "\n"
    "Options:\n"
    "  -v   Validate instance document\n"
    "  -h   Display this message and exit with no action\n"
    "\n";
// After the copyright and author lines (each with its line end): an empty line, four
// empty lines, and the line end added when the text is printed.
const std::string kHelpEnd = "\n\n\n\n\n\n";
// The leading line end closes the message before it, so expected texts that add this constant
// leave out their own.
const std::string kAbnormal = "\nAbnormal Termination\n";

// LC_ALL decides the encoding of the CSV file. Setting it for the run keeps results independent of
// the locale the tests are started in.
RunResult pallix(const std::vector<std::string>& args, const std::string& locale = "C") {
    RunOptions options;
    options.setEnv["LC_ALL"] = locale;
    return runProgram(PROGRAM_NAME, args, options);
}

// The length is compared first because the subtraction is unsigned and would wrap around for a
// text shorter than the tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void expectHelp(const std::string& out, const std::string& before) {
    // Without this length check the subtraction for `middle` below could wrap around.
    ASSERT_GE(out.size(), before.size() + kHelp.size() + kHelpEnd.size()) << out;
    EXPECT_EQ(out.substr(0, before.size() + kHelp.size()), before + kHelp);
    EXPECT_TRUE(endsWith(out, kHelpEnd));
    std::string middle =
        out.substr(before.size() + kHelp.size(), out.size() - before.size() - kHelp.size() - kHelpEnd.size());
    // Must stop the helper on failure, because back() on an empty string is undefined. A count of
    // two also shows that the empty lines were divided correctly between `middle` and kHelpEnd.
    ASSERT_EQ(std::count(middle.begin(), middle.end(), '\n'), 2) << middle;
    EXPECT_EQ(middle.back(), '\n');
    EXPECT_NE(middle.find("Copyright"), std::string::npos);
}

TEST(PallixArguments, HelpAloneHasTheUsageLineFirstAndAmongOptionsNot) {
    RunResult alone = pallix({"-h"});
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(alone.err, "");
    expectHelp(alone.out, kUsage + "\n");
    // The files do not exist, so exit code 0 shows that help is given before either is opened. The
    // second list has -help after -v: a longer spelling works, and so does the last position.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/no/such.xml", "/no/such.csv", "-h"},
          std::vector<std::string>{"/no/such.xml", "/no/such.csv", "-v", "-help"}}) {
        RunResult among = pallix(args);
        EXPECT_EQ(among.exitCode, 0);
        // The skipped part is the usage line and the one line end after it, which appear only when
        // -h is the sole argument.
        EXPECT_EQ(among.out, alone.out.substr(kUsage.size() + 1));
    }
    // Pallix needs no TAVSCHEMAS.
    RunOptions options;
    options.unsetEnv.push_back("TAVSCHEMAS");
    EXPECT_EQ(runProgram(PROGRAM_NAME, {"-h"}, options).out, alone.out);
}

TEST(PallixArguments, WrongCountsAndFormsGiveTheUsageLine) {
    // Covers too few arguments, too many, a third one without its hyphen and unknown options. With
    // "-v" alone the count is wrong, although the option itself exists.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"in.xml"},
        {"-v"},
        {"a", "b", "v"},
        {"a", "b", "-x"},
        {"a", "b", "-"},
        {"a", "b", "-o"},
        {"a", "b", "-v", "-v", "-v"},  // five arguments
    };
    for (const auto& args : cases) {
        RunResult r = pallix(args);
        EXPECT_EQ(r.exitCode, 1) << args.size();
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.err, "");
    }
}

TEST(PallixConversion, RowsAtAnyDepthOutOfOrderAndDuplicateColumns) {
    TempDir dir;
    // The count in the message and the file are checked separately, since a right count says
    // nothing about column order or duplicates.
    RunResult r = pallix({kFixtures + "/rows.xml", dir / "out.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Number of CSV rows written: 5\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir / "out.csv"), readFile(kFixtures + "/rows.csv"));
}

TEST(PallixConversion, DocumentWithoutRowsGivesAnEmptyFileReplacingAnOldOne) {
    TempDir dir;
    writeFile(dir / "in.xml", "<Anything><Other>x</Other></Anything>");
    // Old text is put in first, so an empty file afterwards shows that the run replaced it and did
    // not merely skip writing.
    writeFile(dir / "out.csv", "old content\r\n");
    RunResult r = pallix({dir / "in.xml", dir / "out.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Number of CSV rows written: 0\n");
    EXPECT_EQ(readFile(dir / "out.csv"), "");
}

TEST(PallixConversion, ParsingErrorLeavesTheOutputFileAlone) {
    TempDir dir;
    writeFile(dir / "out.csv", "previous\r\n");
    RunResult r = pallix({kFixtures + "/malformed.xml", dir / "out.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Parsing Error\n\nReason : \n", 0), 0u) << r.err;
    // The reported line is that of the fault in malformed.xml, so editing the fixture can change
    // this number.
    EXPECT_NE(r.err.find("\nLine             = 2\n"), std::string::npos) << r.err;
    EXPECT_TRUE(endsWith(r.err, kAbnormal));
    EXPECT_EQ(readFile(dir / "out.csv"), "previous\r\n");

    // A missing input counts as a parsing error too, and no output file is created for it.
    RunResult missing = pallix({dir / "none.xml", dir / "new.csv"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.rfind("Parsing Error\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.csv"));
}

TEST(PallixConversion, SchemaRejectionsAreValidationErrorsOnlyWithTheOption) {
    TempDir dir;
    // The fixture names the shipped schema by a relative path; it is read in place.
    const std::string stray = kFixtures + "/schema_rejects_stray.xml";
    // Without "-v" the schema is not applied: the stray element is passed over and the row is
    // written.
    RunResult plain = pallix({stray, dir / "out.csv"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(readFile(dir / "out.csv"), "\"a\"\r\n");

    // The run above wrote this file, so it gets new text before checking that a rejected document
    // leaves it alone.
    writeFile(dir / "out.csv", "previous");
    RunResult checked = pallix({stray, dir / "out.csv", "-v"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.err.rfind("Validation Error\n\nReason : \n", 0), 0u) << checked.err;
    EXPECT_NE(checked.err.find("Stray"), std::string::npos) << checked.err;
    EXPECT_TRUE(endsWith(checked.err, kAbnormal));
    EXPECT_EQ(readFile(dir / "out.csv"), "previous");

    // Valid against the shipped schema, a column above 99 included.
    RunResult valid = pallix({kFixtures + "/valid.xml", dir / "out.csv", "-verify"});
    EXPECT_EQ(valid.exitCode, 0) << valid.err;
    // Three columns come first, the second of them empty. Each of the 147 commas then moves on one
    // column, so "wide" is in column 3 + 147 = 150.
    std::string expected = "\"a\",,\"c\"" + std::string(147, ',') + "\"wide\"\r\n";
    EXPECT_EQ(readFile(dir / "out.csv"), expected);

    // A document that names no schema cannot be validated as a whole.
    writeFile(dir / "plain.xml", "<CSVFile><Row><Column01>a</Column01></Row></CSVFile>");
    RunResult none = pallix({dir / "plain.xml", dir / "none.csv", "-v"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err.rfind("Validation Error\n\n", 0), 0u) << none.err;
    EXPECT_TRUE(endsWith(none.err, kAbnormal));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.csv"));
}

TEST(PallixConversion, ColumnWithoutContentStopsWithTheComErrorAfterEarlierRows) {
    TempDir dir;
    // The row before the faulty one has been written by then and stays in the file. The count line
    // is not printed, since the run failed.
    RunResult r = pallix({kFixtures + "/no_content.xml", dir / "out.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("COM Error\nCode = 80004003\nMessage = ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nDescription = The column element <Column02>"), std::string::npos) << r.err;
    EXPECT_TRUE(endsWith(r.err, kAbnormal));
    EXPECT_EQ(readFile(dir / "out.csv"), "\"kept\"\r\n");
}

TEST(PallixConversion, TextDirectlyInsideARowIsAComError) {
    TempDir dir;
    writeFile(dir / "in.xml", "<CSVFile><Row><Column01>a</Column01>loose text</Row></CSVFile>");
    RunResult r = pallix({dir / "in.xml", dir / "out.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("COM Error\nCode = 80004003\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Text directly inside element <Row>"), std::string::npos) << r.err;
    // Column01 had been read before the loose text, but a row is written whole or not at all. It
    // is the first row here, so the file exists and is empty.
    EXPECT_EQ(readFile(dir / "out.csv"), "");
}

TEST(PallixConversion, LongValuesAndLinesHaveNoLimit) {
    TempDir dir;
    // Twelve values of 3000 characters, with 24 quotes and 11 commas, make a line of 36035
    // characters before its line end.
    std::string value(3000, 'v');
    std::string xml = "<CSVFile><Row>";
    std::string line;
    for (int i = 1; i <= 12; ++i) {
        // Column12 with its terminating zero takes 9 of the 16 bytes. The two-digit format gives
        // Column01 for the first.
        char name[16];
        std::snprintf(name, sizeof name, "Column%02d", i);
        xml += std::string("<") + name + ">" + value + "</" + name + ">";
        line += (i > 1 ? ",\"" : "\"") + value + "\"";
    }
    xml += "</Row></CSVFile>";
    writeFile(dir / "in.xml", xml);
    RunResult r = pallix({dir / "in.xml", dir / "out.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir / "out.csv"), line + "\r\n");
}

// The same é is C3 A9 in the document, the single byte E9 in the C locale and C3 A9 again in
// C.UTF-8. Literals with the euro sign are split after \xAC because a hexadecimal escape would
// otherwise take in the digit 5 as well.
TEST(PallixConversion, ValuesAreWrittenInTheCodePage) {
    TempDir dir;
    writeFile(dir / "in.xml", "<CSVFile><Row><Column01>caf\xC3\xA9</Column01></Row></CSVFile>");
    RunResult latin = pallix({dir / "in.xml", dir / "latin.csv"}, "C");
    EXPECT_EQ(latin.exitCode, 0) << latin.err;
    EXPECT_EQ(readFile(dir / "latin.csv"), "\"caf\xE9\"\r\n");
    RunResult utf8 = pallix({dir / "in.xml", dir / "utf8.csv"}, "C.UTF-8");
    EXPECT_EQ(utf8.exitCode, 0) << utf8.err;
    EXPECT_EQ(readFile(dir / "utf8.csv"), "\"caf\xC3\xA9\"\r\n");

    // A character outside ISO-8859-1 cannot be written in the C locale.
    writeFile(dir / "wide.xml",
              "<CSVFile><Row><Column01>ok</Column01></Row><Row><Column01>price \xE2\x82\xAC"
              "5</Column01></Row></CSVFile>");
    RunResult euro = pallix({dir / "wide.xml", dir / "euro.csv"}, "C");
    EXPECT_EQ(euro.exitCode, 1);
    EXPECT_EQ(euro.err.rfind("COM Error\nCode = 80070459\n", 0), 0u) << euro.err;
    // The message names the value and the element.
    EXPECT_NE(euro.err.find("\nDescription = The value 'price \xE2\x82\xAC"
                            "5' of element <Column01>"),
              std::string::npos)
        << euro.err;
    // The row that could be encoded stays in the file, and nothing of the failing one is written.
    EXPECT_EQ(readFile(dir / "euro.csv"), "\"ok\"\r\n");
}

TEST(PallixConversion, OutputFileFailures) {
    TempDir dir;
    // The directory missing/ does not exist and is not created, so opening the file fails.
    RunResult open = pallix({kFixtures + "/rows.xml", dir / "missing/out.csv"});
    EXPECT_EQ(open.exitCode, 1);
    EXPECT_EQ(open.out, "");
    EXPECT_EQ(open.err, "Failure in opening output file " + (dir / "missing/out.csv") + kAbnormal);

    // On Linux this device refuses writes as a full disk would. Where it is absent the skip ends
    // the test here, after the opening failure has been checked.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    RunResult full = pallix({kFixtures + "/rows.xml", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1);
    // Rows that could not be stored must not be reported as written, so the count line is absent.
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(full.err, "Error in writing output file /dev/full: No space left on device" + kAbnormal);
}

// A regular output is written in the one pass that checks the document; a document that
// is not well formed still says so before an output that cannot be opened does, as when
// it was checked before the output was opened.
TEST(PallixConversion, AFaultyDocumentComesBeforeAnOutputThatCannotBeOpened) {
    TempDir dir;
    for (const std::string& output : {dir / "missing/out.csv", dir / "busy.csv"}) {
        SCOPED_TRACE(output);
        writeFile(dir / "busy.csv", "kept");
        const int held = ::open((dir / "busy.csv").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const RunResult faulty = pallix({kFixtures + "/malformed.xml", output});
        const RunResult good = pallix({kFixtures + "/rows.xml", output});
        ::close(held);
        EXPECT_EQ(faulty.exitCode, 1);
        EXPECT_EQ(faulty.err.rfind("Parsing Error\n\nReason : \n", 0), 0u) << faulty.err;
        EXPECT_EQ(good.exitCode, 1);
        EXPECT_EQ(good.err, output == dir / "busy.csv"
                                ? "Error - The output file " + output + " is being written by another run" + kAbnormal
                                : "Failure in opening output file " + output + kAbnormal);
        EXPECT_EQ(readFile(dir / "busy.csv"), "kept");
    }
}

TEST(PallixRoundTrip, QuorrelThenPallixGivesEveryFieldBack) {
    TempDir dir;
    RunOptions options;
    // Set for Quorrel; Pallix runs with the same options here but does without it.
    options.setEnv["TAVSCHEMAS"] = testing_support::sourceRoot() + "/schemas/";
    options.setEnv["LC_ALL"] = "C";
    RunResult q = runProgram("Quorrel", {kFixtures + "/sample.csv", dir / "mid.xml", "-v"}, options);
    ASSERT_EQ(q.exitCode, 0) << q.err;
    RunResult p = runProgram(PROGRAM_NAME, {dir / "mid.xml", dir / "back.csv", "-v"}, options);
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.out, "Number of CSV rows written: 8\n");
    std::string back = readFile(dir / "back.csv");
    // Compared with a file of its own and not with sample.csv, because Pallix quotes every field
    // whether or not the input did.
    EXPECT_EQ(back, readFile(kFixtures + "/sample.roundtrip.csv"));

    // Every field is quoted and doubled quotes survive, so a second round trip is exact.
    RunResult q2 = runProgram("Quorrel", {dir / "back.csv", dir / "mid2.xml"}, options);
    ASSERT_EQ(q2.exitCode, 0) << q2.err;
    // The first pass may change the quoting but not the values. Equal XML from both passes shows
    // that no value was lost, and the equal CSV files below show that the form has settled.
    EXPECT_EQ(readFile(dir / "mid2.xml"), readFile(dir / "mid.xml"));
    RunResult p2 = runProgram(PROGRAM_NAME, {dir / "mid2.xml", dir / "back2.csv"}, options);
    ASSERT_EQ(p2.exitCode, 0) << p2.err;
    EXPECT_EQ(readFile(dir / "back2.csv"), back);
}

}  // namespace

namespace {

TEST(PallixRoundTrip, LineEndsInsideValuesGoBackOutAsTheyCameIn) {
    TempDir dir;
    RunOptions options;
    options.setEnv["TAVSCHEMAS"] = testing_support::sourceRoot() + "/schemas/";
    // The first row holds a line feed, a pair of carriage return and line feed, and a lone
    // carriage return. The second row is one field: a doubled quote followed by a line end. An XML
    // parser turns a literal carriage return into a line feed, so it survives only if mid.xml
    // holds it as a character reference.
    const std::string csv = "\"Once upon\na time\",\"x\r\ny\",\"a\rb\"\r\n\"\"\"\r\n\"\r\n";
    writeFile(dir / "in.csv", csv);
    RunResult q = runProgram("Quorrel", {dir / "in.csv", dir / "mid.xml"}, options);
    ASSERT_EQ(q.exitCode, 0) << q.err;
    RunResult p = runProgram(PROGRAM_NAME, {dir / "mid.xml", dir / "back.csv"}, options);
    ASSERT_EQ(p.exitCode, 0) << p.err;
    // Line ends inside quotes do not start a row, so the text makes two rows although it contains
    // more line ends than that.
    EXPECT_EQ(p.out, "Number of CSV rows written: 2\n");
    EXPECT_EQ(readFile(dir / "back.csv"), csv);
}

TEST(PallixConversion, TheOutputIsNeverTheInput) {
    TempDir dir;
    const std::string document = "<CSVFile><Row><Column01>a</Column01></Row></CSVFile>";
    writeFile(dir / "in.xml", document);
    // Opening the output for writing would empty the document before it could be converted, so the
    // run is refused and the input must be unchanged afterwards.
    RunResult r = pallix({dir / "in.xml", dir / "in.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - The output file " + (dir / "in.xml") +
                         " is the input document; it is not written over\nAbnormal Termination\n");
    EXPECT_EQ(readFile(dir / "in.xml"), document);
}

}  // namespace

namespace {

// The document is read as a stream; still a document that is not well formed, or not
// valid with "-v", leaves an existing output file as it was and creates none, however
// far into it the fault lies and whatever failed before it; into a pipe it writes no row.
TEST(PallixConversion, NothingIsWrittenForADocumentThatFailsNearItsEnd) {
    TempDir dir;
    const std::string head =
        "<?xml version=\"1.0\"?>\n<CSVFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"" +
        testing_support::sourceRoot() + "/schemas/CSVFile.xsd\">\n";
    // More rows than the output buffer holds.
    const std::string padding(100, 'v');
    std::string many;
    // The 20000 rows come to about 2.2 MB of CSV. The row number makes each value different.
    for (int i = 0; i < 20000; ++i) many += "<Row><Column01>row " + std::to_string(i) + padding + "</Column01></Row>\n";
    struct Case {
        std::string label;
        std::string document;
        std::vector<std::string> options;
        std::string errStart;
    };
    // In the second and fourth cases a column without content comes long before the other fault.
    // It would be a COM error by itself, but the state of the whole document is decided first, so
    // the parsing or validation error is the one expected.
    const std::vector<Case> cases = {
        {"broken near its end",
         head + many + "<Row><Column01>x</Column01></Row><Broken></CSVFile>\n",
         {},
         "Parsing Error\n\nReason : \nOpening and ending tag mismatch: Broken line 20003 and CSVFile\n"},
        {"a column without content before the break",
         head + many + "<Row><Column02/></Row>\n" + many + "</Broken>",
         {},
         "Parsing Error\n\nReason : \n"},
        {"invalid near its end",
         head + many + "<Stray/>\n" + "<Row><Column01>x</Column01></Row></CSVFile>\n",
         {"-v"},
         "Validation Error\n\nReason : \n"},
        {"a column without content before the invalid element",
         head + "<Row><Column02/></Row>\n" + many + "<Stray/></CSVFile>\n",
         {"-v"},
         "Validation Error\n\nReason : \n"},
    };
    for (const Case& c : cases) {
        writeFile(dir / "in.xml", c.document);
        // Written anew for each case, so that a result does not depend on the case before it.
        writeFile(dir / "out.csv", "previous\r\n");
        std::vector<std::string> args = {dir / "in.xml", dir / "out.csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = pallix(args);
        EXPECT_EQ(r.exitCode, 1) << c.label;
        EXPECT_EQ(r.out, "") << c.label;
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << c.label << "\n" << r.err.substr(0, 300);
        EXPECT_TRUE(endsWith(r.err, kAbnormal)) << c.label;
        EXPECT_EQ(readFile(dir / "out.csv"), "previous\r\n") << c.label;

        // The second run has the same input but an output file that does not exist yet. Its
        // messages must be identical, and the file must not appear.
        args[1] = dir / "new.csv";
        EXPECT_EQ(pallix(args).err, r.err) << c.label;
        EXPECT_FALSE(std::filesystem::exists(dir / "new.csv")) << c.label;

        // What has gone into a pipe cannot be taken back, so an empty result shows that rows are
        // held until the document has been read to its end.
        args[1] = "/dev/stdout";
        RunResult piped = pallix(args);
        EXPECT_EQ(piped.exitCode, 1) << c.label;
        EXPECT_EQ(piped.out, "") << c.label << ": no row of the failing document";
    }
}

// Rows at any depth, Rows inside Rows included, come out in document order when the
// document is streamed, and the rows before a failing one stay once the document turned
// out well formed.
TEST(PallixConversion, StreamedRowsInDocumentOrderAndRowsBeforeAFailure) {
    TempDir dir;
    // The inner Row lies within a column of the outer one and ends first, yet the outer row is
    // expected first because it starts first. The inner text is not part of the outer value:
    // Column01 is "outer", not "outerinner".
    writeFile(dir / "in.xml",
              "<Row><Column01>outer<Row><Column01>inner</Column01></Row></Column01>"
              "<Column02>x</Column02></Row>");
    RunResult nested = pallix({dir / "in.xml", dir / "nested.csv"});
    EXPECT_EQ(nested.exitCode, 0) << nested.err;
    EXPECT_EQ(nested.out, "Number of CSV rows written: 2\n");
    EXPECT_EQ(readFile(dir / "nested.csv"), "\"outer\",\"x\"\r\n\"inner\"\r\n");

    std::string many;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        many += "<Row><Column01>row " + std::to_string(i) + "</Column01></Row>\n";
        expected += "\"row " + std::to_string(i) + "\"\r\n";
    }
    writeFile(dir / "in.xml", "<CSVFile>\n" + many + "<Row><Column02/></Row>\n" + many + "</CSVFile>\n");
    RunResult failed = pallix({dir / "in.xml", dir / "out.csv"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err.rfind("COM Error\nCode = 80004003\n", 0), 0u) << failed.err;
    EXPECT_NE(failed.err.find("\nLocation - " + (dir / "in.xml") + ", line 20002\n"), std::string::npos) << failed.err;
    // `expected` holds the first 20000 rows. The good rows after the failing one are not written,
    // because the conversion stops there.
    EXPECT_EQ(readFile(dir / "out.csv"), expected);
}

// The run's own standard output as the output file is written through, and the count
// line goes to standard error.
TEST(PallixConversion, TheOwnStandardOutputIsWrittenThroughWithTheCountOnStandardError) {
    TempDir dir;
    writeFile(dir / "in.xml", "<CSVFile><Row><Column01>a</Column01></Row><Row><Column02>b</Column02></Row></CSVFile>");
    for (const testing_support::StandardOutput kind : testing_support::kEveryStandardOutput) {
        SCOPED_TRACE(describe(kind));
        RunResult r =
            testing_support::runWithStandardOutput(PROGRAM_NAME, {dir / "in.xml", "/dev/stdout"}, kind, dir / "log");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "\"a\"\r\n,\"b\"\r\n");
        EXPECT_EQ(r.err, "Number of CSV rows written: 2\n");
    }
}

// A column's value is every text and CDATA piece of it; a column without text, or holding
// an element other than a Row, stops the run with the rows before it written.
TEST(PallixConversion, AColumnIsAllItsTextAndNeverHoldsElements) {
    using Outcome = testing_support::FieldTextShape::Outcome;
    for (const auto& shape : testing_support::fieldTextShapes()) {
        SCOPED_TRACE(shape.what);
        TempDir dir;
        writeFile(dir / "in.xml",
                  std::string("<CSVFile><Row><Column01>first</Column01></Row>\n<Row><Column01>1</Column01>"
                              "<Column02>") +
                      shape.content + "</Column02></Row></CSVFile>");
        RunResult r = pallix({dir / "in.xml", dir / "out.csv"});
        if (shape.outcome == Outcome::Value) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(readFile(dir / "out.csv"), "\"first\"\r\n\"1\",\"" + std::string(shape.value) + "\"\r\n");
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        const bool absent = shape.outcome == Outcome::Absent;
        EXPECT_EQ(r.err.rfind(absent ? "COM Error\nCode = 80004003\n" : "COM Error\nCode = 80020005\n", 0), 0u)
            << r.err;
        EXPECT_NE(r.err.find(absent ? "\nDescription = The column element <Column02> (" + (dir / "in.xml") +
                                          " line 2) has no content\n"
                                    : "\nDescription = The column element <Column02> (" + (dir / "in.xml") +
                                          " line 2) holds the element <b>, whose text has no place in the line\n"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(endsWith(r.err, kAbnormal));
        EXPECT_EQ(readFile(dir / "out.csv"), "\"first\"\r\n");
    }
}

// A line has at most 16,384 fields, the widest sheet a spreadsheet holds: a few bytes of
// input can no longer write megabytes of commas.
TEST(PallixConversion, ColumnNumbersStopAtTheWidestSpreadsheet) {
    TempDir dir;
    writeFile(dir / "in.xml", "<CSVFile><Row><Column16384>z</Column16384></Row></CSVFile>");
    RunResult widest = pallix({dir / "in.xml", dir / "out.csv"});
    EXPECT_EQ(widest.exitCode, 0) << widest.err;
    EXPECT_EQ(readFile(dir / "out.csv"), std::string(16383, ',') + "\"z\"\r\n");

    for (const std::string name : {"Column16385", "Column1000000"}) {
        SCOPED_TRACE(name);
        std::string text = "<CSVFile><Row><Column01>first</Column01></Row>\n";
        for (int i = 0; i < 200; ++i) text += "<Row><" + name + ">z</" + name + "></Row>";
        writeFile(dir / "in.xml", text + "</CSVFile>");
        RunResult r = pallix({dir / "in.xml", dir / "out.csv"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind("COM Error\nCode = 80070057\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nDescription = The column number " + name.substr(6) + " of element <" + name + "> (" +
                             (dir / "in.xml") + " line 2) is too large: a line has at most 16384 columns"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(readFile(dir / "out.csv"), "\"first\"\r\n");
    }
}

// TAVBOM=1 starts the file with the UTF-8 byte-order mark (Quorrel skips it on the way
// back); unset, empty or 0 writes none; any other value, or a code page that is not
// UTF-8, stops the run before the output is opened.
TEST(PallixConversion, TAVBOMStartsTheFileWithAByteOrderMark) {
    TempDir dir;
    writeFile(dir / "in.xml", "<CSVFile><Row><Column01>Bj\xC3\xB6rk</Column01><Column02>1</Column02></Row></CSVFile>");
    const std::string line = "\"Bj\xC3\xB6rk\",\"1\"\r\n";
    struct Case {
        const char* tavbom;  // null: unset
        std::string written;
    };
    const std::vector<Case> cases = {
        {"1", "\xEF\xBB\xBF" + line},
        {"0", line},
        {"", line},
        {nullptr, line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tavbom == nullptr ? "unset" : c.tavbom);
        RunOptions options;
        options.setEnv["LC_ALL"] = "C.UTF-8";
        if (c.tavbom != nullptr)
            options.setEnv["TAVBOM"] = c.tavbom;
        else
            options.unsetEnv.push_back("TAVBOM");
        const RunResult r = runProgram(PROGRAM_NAME, {dir / "in.xml", dir / "out.csv"}, options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Number of CSV rows written: 1\n");
        EXPECT_EQ(readFile(dir / "out.csv"), c.written);
    }
    RunOptions back;
    back.setEnv = {{"LC_ALL", "C.UTF-8"}, {"TAVSCHEMAS", "/schemas/"}, {"TAVBOM", "1"}};
    ASSERT_EQ(runProgram(PROGRAM_NAME, {dir / "in.xml", dir / "out.csv"}, back).exitCode, 0);
    const RunResult q = runProgram("Quorrel", {dir / "out.csv", dir / "back.xml", "-o"}, back);
    ASSERT_EQ(q.exitCode, 0) << q.err;
    EXPECT_NE(readFile(dir / "back.xml").find("<Row><Column01>Bj\xC3\xB6rk</Column01><Column02>1</Column02></Row>"),
              std::string::npos);

    struct Refused {
        const char* locale;
        const char* tavbom;
        std::string err;
    };
    const std::vector<Refused> refused = {
        {"C.UTF-8", "yes", "Error - TAVBOM is neither 1 nor 0: \"yes\"" + kAbnormal},
        {"C", "1", "Error - TAVBOM=1 names UTF-8, but the CSV file is written in the code page ISO-8859-1" + kAbnormal},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.tavbom);
        RunOptions options;
        options.setEnv = {{"LC_ALL", c.locale}, {"TAVBOM", c.tavbom}};
        const RunResult r = runProgram(PROGRAM_NAME, {dir / "in.xml", dir / "refused.csv"}, options);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(dir / "refused.csv"));
    }
}

}  // namespace

namespace {

// The document is read twice: a checking pass before the output is opened, then the
// conversion. One changed in between, made not valid while its rows were being sent
// (the pipe holding the run in the write of its first block), fails instead of ending
// with its count of rows. It was dated long ago, so that the write in place gives it
// another modification time however coarse the clock.
TEST(PallixConversion, ADocumentChangedAfterItsCheckFails) {
    TempDir dir;
    std::string rows;
    for (int i = 0; i < 20000; ++i)
        rows += "<Row><Column01>row " + std::to_string(i) + std::string(100, 'v') + "</Column01></Row>\n";
    const std::string content =
        "<?xml version=\"1.0\"?>\n<CSVFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"" +
        testing_support::sourceRoot() + "/schemas/CSVFile.xsd\">\n" + rows + "<!--x-->\n</CSVFile>\n";
    const std::string path = dir / "in.xml";
    writeFile(path, content);
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
    std::string written;
    const RunResult r = testing_support::runIntoFifo(
        PROGRAM_NAME, {path, dir / "out.pipe", "-v"}, dir / "out.pipe",
        [&] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            EXPECT_EQ(::pwrite(fd, "<Stray/>", 8, static_cast<off_t>(content.rfind("<!--x-->"))), 8);
            ::close(fd);
        },
        written);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error - The document " + path + " changed while it was read" + kAbnormal);
    EXPECT_GE(written.size(), std::size_t{1} << 20) << "the change came while rows were sent";
}

}  // namespace

namespace {

// A signal while a long document is read ends the run there, not at its end: here no row
// comes to look at it, and the elements around rows, each with the most attributes an
// element may have, take long to parse.
TEST(PallixConversion, ASignalWhileTheDocumentIsReadEndsTheRun) {
    TempDir dir;
    std::string element = "<Other";
    for (int i = 0; i < 1000; ++i) element += " a" + std::to_string(i) + "=\"\"";
    element += "/>\n";
    std::string document = "<CSVFile>\n";
    for (int i = 0; i < 1500; ++i) document += element;
    writeFile(dir / "in.xml", document + "</CSVFile>\n");
    RunOptions options;
    options.setEnv["LC_ALL"] = "C";
    // Once the output exists, the document is being read a second time, to be converted.
    options.signal = SIGTERM;
    options.signalWhenFile = dir / "out.csv";
    options.signalAtBytes = 0;
    RunResult r = runProgram(PROGRAM_NAME, {dir / "in.xml", dir / "out.csv"}, options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - Interrupted by SIGTERM: the run ends after the last complete record" + kAbnormal);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(dir / "out.csv"), "");
}

}  // namespace
