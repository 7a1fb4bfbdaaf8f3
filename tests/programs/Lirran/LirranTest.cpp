// SPDX-License-Identifier: Apache-2.0
// Lirran end to end: flat files cut into documents, partner directories, the errors
// that end a run, on the Orders description of the fixtures (line-feed records).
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
using testing_support::replaceMarks;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::withoutLocation;
using testing_support::writeFile;

// FIXTURE_DIR comes from the build as a string literal. It is wrapped in std::string first because
// two plain character pointers cannot be joined with +.
std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }

// The fixture description with its schema location made absolute and `edit` applied:
// pairs of (text, replacement); the test fails when a text is missing.
std::string descriptionText(const std::vector<std::pair<std::string, std::string>>& edits = {},
                            const std::string& name = "Orders.xml") {
    // An edit matches by exact text, so a change to the wording or spacing of the fixture breaks
    // the tests that edit it, not just the ones that read the changed element.
    return description_xml::descriptionFile(fixture(name), edits);
}

// Used as an anchor as well as a setting: tests replace it by itself plus another element, which
// inserts that element right after TagInfo. Its offset 0 and length 3 are the "0 3" in the errors
// for records too short to hold a tag.
const std::string kTagInfo = "<TagInfo Offset=\"0\" Length=\"3\"/>";

// One run of Lirran in a fresh directory: input.dat, the description, the output
// directory out/ (created).
class LirranRun {
public:
    // Everything is on disk before the program starts, so a test can remove, add or replace files
    // through dir() between construction and the call that runs Lirran.
    explicit LirranRun(const std::string& input, const std::string& description = descriptionText()) {
        writeFile(dir_ / "input.dat", input);
        writeFile(dir_ / "Orders.xml", description);
        fs::create_directory(dir_ / "out");
    }
    // Runs the program once on the prepared files. Extra options such as "-v" go after the three
    // paths, and the working directory is the temporary one, so a stray relative path would land
    // there and not in the source tree. Calling it again reuses the same out/ with whatever the
    // first run left in it.
    RunResult operator()(const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = {dir_ / "input.dat", dir_ / "out", dir_ / "Orders.xml"};
        args.insert(args.end(), options.begin(), options.end());
        testing_support::RunOptions run;
        run.workingDirectory = dir_.path().string();
        return runProgram(PROGRAM_NAME, args, run);
    }
    // Gives the path as text, in the form in which the program prints it, so tests can compare it
    // with messages. A name ending in a slash, such as "AAA/", keeps that slash.
    std::string out(const std::string& name) const { return dir_ / ("out/" + name); }
    // Returns the document without its XML declaration and without line ends at the end, so
    // expected values can be written as one element.
    std::string body(const std::string& name) const {
        const std::string text = readFile(out(name));
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_EQ(text.rfind(declaration, 0), 0u) << text;
        // Three characters are skipped: the "?>" and the line feed after it.
        std::string rest = text.substr(text.find("?>") + 3);
        while (!rest.empty() && rest.back() == '\n') rest.pop_back();
        return rest;
    }
    // Names of the entries below out/, relative, sorted.
    std::vector<std::string> entries() const {
        // Directories are listed as well as files, so a partner directory shows up as "AAA" next
        // to "AAA/Order001.xml". An empty directory created by mistake would therefore fail a
        // comparison too.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_ / "out"))
            names.push_back(fs::relative(entry.path(), dir_ / "out").string());
        // Directory iteration has no specified order, so the names are sorted to make them
        // comparable with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Read access to the directory object; the files inside it can still be changed through the
    // paths it gives.
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

// Five records of 16, 17, 13, 17 and 13 bytes with their line feeds, 76 in all. Tests that append
// records rely on this: the next record is number 6 at byte offset 76. Changing a record here
// means changing those expected locations.
const std::string kOrder1 = "ORDAC0120240115\nITMWIDGET0001250\nNTEfirst    \nITMBOLT  0000005\nTOT000001255\n";
// Shows the grouping and the conversions: each ITM record starts a new Item, and the NTE record
// belongs to the Item before it. Amounts have two implied decimals, so 0001250 becomes 12.50 and
// 0000005 becomes 0.05. The padding blanks of "first" and "BOLT" are trimmed.
const std::string kOrder1Xml =
    "<Order><Head><Partner>AC01</Partner><Date>2024-01-15</Date></Head>"
    "<Item><Line><Product>WIDGET</Product><Amount>12.50</Amount></Line><Note><Text>first</Text></Note></Item>"
    "<Item><Line><Product>BOLT</Product><Amount>0.05</Amount></Line></Item>"
    "<Total><Sum>12.55</Sum></Total></Order>";

// Standard output is compared whole, so the order of the progress lines, the path of the saved
// document and the count are all fixed by this test.
TEST(Lirran, OneDocumentWithNestedGroups) {
    LirranRun run(kOrder1);
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "Creating document...\n" + run.out("Order001.xml") + "\n1 Documents Processed\nNormal completion\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(run.body("Order001.xml"), kOrder1Xml);
}

// An ORD record ends the document before it and starts the next; the end of the input ends the
// last one. Three ORD records therefore give three documents, numbered in input order.
TEST(Lirran, DocumentsFollowEachOtherAtEveryHeaderRecord) {
    // The second order has no items and no total; its last record has no line end.
    LirranRun run(kOrder1 + "ORDBX0220240201\nORD    20240202\nITM      0000000");
    const RunResult result = run();
    // ASSERT stops here on a failed run, since the documents read below would not exist.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(run.entries(), (std::vector<std::string>{"Order001.xml", "Order002.xml", "Order003.xml"}));
    EXPECT_EQ(run.body("Order001.xml"), kOrder1Xml);
    EXPECT_EQ(run.body("Order002.xml"), "<Order><Head><Partner>BX02</Partner><Date>2024-02-01</Date></Head></Order>");
    // A blank partner gives no element; an amount of zeros is 0.00, a blank product none.
    EXPECT_EQ(run.body("Order003.xml"),
              "<Order><Head><Date>2024-02-02</Date></Head><Item><Line><Amount>0.00</Amount></Line></Item></Order>");
    EXPECT_NE(result.out.find("\n3 Documents Processed\nNormal completion\n"), std::string::npos) << result.out;
}

// Three runs: a valid document that carries its schema location, an invalid one after a valid one,
// and validation asked for with no schema named.
TEST(Lirran, SchemaLocationAndValidation) {
    const std::string schema = fixture("Orders.xsd");
    // The absolute path lets the schema be found from any output directory, and the same text is
    // expected unchanged in the root element of the document.
    const std::string withSchema =
        descriptionText({{kTagInfo, kTagInfo + "<SchemaLocationURL value=\"" + schema + "\"/>"}});
    {
        LirranRun run(kOrder1, withSchema);
        const RunResult result = run({"-v"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // rfind with position 0 matches at the start of the text or not at all, so this is a
        // prefix test. The rest of the document is left to the other tests.
        EXPECT_EQ(run.body("Order001.xml")
                      .rfind("<Order xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xsi:noNamespaceSchemaLocation=\"" +
                                 schema + "\">",
                             0),
                  0u);
    }
    {
        // The second document has a date the schema refuses: the first stays, the second is not written.
        LirranRun run(kOrder1 + "ORDBX0220249999\n", withSchema);
        // The date 20249999 has its eight digits, so it converts to 2024-99-99 without an error.
        // The schema is what refuses it, which makes this a validation failure and not a
        // conversion failure.
        const RunResult result = run({"-v"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Validation Error of " + run.out("Order002.xml")), std::string::npos) << result.err;
        EXPECT_EQ(run.entries(), (std::vector<std::string>{"Order001.xml"}));
        EXPECT_NE(result.out.find("Abnormal Termination"), std::string::npos);
    }
    {
        // "-v" without a schema location ends before the input is opened.
        LirranRun run(kOrder1);
        // With the input gone, a run that opened it first would report "Failure in opening input
        // file" instead. The message expected below thus proves the order of the two checks.
        fs::remove(run.dir() / "input.dat");
        const RunResult result = run({"-v"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "Error - Validation invalid with no schema URL specified\n");
        EXPECT_EQ(result.out, "Abnormal Termination\n");
    }
}

// A document is saved once it is complete, so a failure inside the second order leaves
// Order001.xml and no trace of Order002.xml. A failure inside the first order leaves out/ empty.
TEST(Lirran, ErrorsEndTheRunAndKeepTheDocumentsSavedBefore) {
    // One NTE record of 16593 bytes before its line feed, placed after a valid header so that its
    // length is the reason for the failure and not its position.
    const std::string tooLong = "ORDAC0120240115\nNTE" + std::string(16590, 'x') + "\n";
    struct Case {
        const char* what;
        std::string input;
        std::string error;  // the whole standard error
        std::vector<std::string> saved;
    };
    // The unknown-tag message names the tag found and then the header tag ORD, whatever the
    // position of the record. An empty input and an empty line fail alike, because neither has the
    // three bytes of a tag.
    const std::vector<Case> cases = {
        {"empty input", "", "Requested field with offset and length not present in record: 0 3\n\n", {}},
        {"first record not a header",
         "ITMWIDGET0001250\nORDAC0120240115\n",
         "ITM record tag is unknown, not in the specified sequence, or not the specified header record tag of ORD\n",
         {}},
        {"a record that fits nowhere after a document",
         kOrder1 + "ORDBX0220240201\nITMWIDGET0000001\nXYZ\n",
         "XYZ record tag is unknown, not in the specified sequence, or not the specified header record tag of ORD\n",
         {"Order001.xml"}},
        {"a record out of order",
         "ORDAC0120240115\nTOT000000001\nITMWIDGET0000001\n",
         "ITM record tag is unknown, not in the specified sequence, or not the specified header record tag of ORD\n",
         {}},
        {"a record without a tag",
         kOrder1 + "ORDBX0220240201\n\n",
         "Requested field with offset and length not present in record: 0 3\n\n",
         {"Order001.xml"}},
        {"a record too long for the record buffer",
         kOrder1 + tooLong,
         "Error - Buffer overflow in RecordReader::readRecordVariableLength\n",
         {"Order001.xml"}},
        {"a cell error",
         kOrder1 + "ORDBX022024011\n",
         "Error - Date field in incorrect format: 2024011\n",
         {"Order001.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LirranRun run(c.input);
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        // The Location line holds the path of the temporary directory, so it is cut off here and
        // counted on the next line. Its exact text is checked in the tests on locations further
        // down.
        EXPECT_EQ(withoutLocation(result.err), c.error);
        EXPECT_EQ(locationLines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(run.entries(), c.saved);
        // Picks out the last line of the output. The search starts at size - 2 to step over the
        // final line feed: for "a\nb\n" it finds the one after a, and the rest is "b\n". If there
        // is no earlier line feed, npos + 1 is 0 and the whole output is taken.
        EXPECT_EQ(result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1), "Abnormal Termination\n")
            << result.out;
        EXPECT_EQ(result.out.find("Documents Processed"), std::string::npos);
    }
}

// A missing input is reported when it is opened; a missing output directory shows when the first
// document is saved, which is why that message names Order001.xml and not the directory.
TEST(Lirran, InputAndOutputThatCannotBeUsed) {
    {
        LirranRun run(kOrder1);
        fs::remove(run.dir() / "input.dat");
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "Failure in opening input file " + (run.dir() / "input.dat") + "\n");
    }
    {
        LirranRun run(kOrder1);
        // fs::remove deletes a directory if it is empty, which out/ still is at this point.
        fs::remove(run.dir() / "out");
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Failure in saving output XML Document: " + run.out("Order001.xml")),
                  std::string::npos)
            << result.err;
    }
}

// Covers the partner field of the ORD record, bytes 3 to 6. The blank padding is trimmed, so "AAA
// " names the directory AAA.
const std::string kPartnerBreak = "<PartnerBreak Offset=\"3\" Length=\"4\"/>";

// The partner decides the directory and not the number: documents are counted across the whole
// run, so AAA gets 001 and 003 and BBB gets 002. AAA is also used twice, which shows that a
// directory made by the run itself is accepted again.
TEST(Lirran, PartnerBreakSendsDocumentsToPartnerDirectories) {
    const std::string input = "ORDAAA 20240101\nORDBBB 20240102\nORDAAA 20240103\n";
    {
        LirranRun run(input, descriptionText({{kTagInfo, kTagInfo + kPartnerBreak}}));
        const RunResult result = run();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(run.entries(),
                  (std::vector<std::string>{"AAA", "AAA/Order001.xml", "AAA/Order003.xml", "BBB", "BBB/Order002.xml"}));
        // Documents are listed in the order of the input, not grouped by partner.
        EXPECT_EQ(result.out, "Creating document...\n" + run.out("AAA/Order001.xml") + "\n" +
                                  run.out("BBB/Order002.xml") + "\n" + run.out("AAA/Order003.xml") +
                                  "\n3 Documents Processed\nNormal completion\n");
    }
    {
        // Two PartnerBreak elements: no partner break at all.
        LirranRun run(input, descriptionText({{kTagInfo, kTagInfo + kPartnerBreak + kPartnerBreak}}));
        const RunResult result = run();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(run.entries(), (std::vector<std::string>{"Order001.xml", "Order002.xml", "Order003.xml"}));
    }
}

// The partner value comes from the data and becomes part of a path, so values that would name
// another place or hold a separator or a control character end the run before a directory is made
// for them.
TEST(Lirran, PartnerValuesThatCannotNameADirectory) {
    struct Case {
        const char* what;
        std::string input;
        std::string error;
        std::vector<std::string> saved;
    };
    // The value is judged after trimming: "..  " is reported as "..". The control character is
    // split off in its own literal, since "\x01b" would be read as one longer hex escape, and the
    // message shows it as the four characters \x01.
    const std::vector<Case> cases = {
        {"parent directory",
         "ORDAAA 20240101\nORD..  20240102\n",
         "Error - Partner value cannot name a directory: ..\n",
         {"AAA", "AAA/Order001.xml"}},
        {"current directory", "ORD.   20240101\n", "Error - Partner value cannot name a directory: .\n", {}},
        {"separator", "ORDa/b 20240101\n", "Error - Partner value cannot name a directory: a/b\n", {}},
        {"backslash", "ORDa\\b 20240101\n", "Error - Partner value cannot name a directory: a\\b\n", {}},
        {"control character",
         "ORDa\x01"
         "b 20240101\n",
         "Error - Partner value cannot name a directory: a\\x01b\n",
         {}},
        {"header without a partner value",
         "ORD",
         "Requested field with offset and length not present in record: 3 4\nORD\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LirranRun run(c.input, descriptionText({{kTagInfo, kTagInfo + kPartnerBreak}}));
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(withoutLocation(result.err), c.error);
        // The comparison includes directories, so it also fails if one was created for the refused
        // value.
        EXPECT_EQ(run.entries(), c.saved);
        EXPECT_FALSE(fs::exists(run.dir() / "b")) << "nothing outside the output directory";
    }
    {
        // A partner directory left by an earlier run.
        LirranRun run("ORDAAA 20240101\n", descriptionText({{kTagInfo, kTagInfo + kPartnerBreak}}));
        // The directory is empty, yet its presence alone ends the run: Lirran accepts partner
        // directories it has made in the same run, as AAA in the partner break test, but not ones
        // it finds.
        fs::create_directory(run.dir() / "out/AAA");
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "Failure in creating directory " + run.out("AAA/") + "\nLocation - " + run.out("AAA/") +
                                  " is left from an earlier run: each run needs an output directory of its own; "
                                  "fix: run again with a new, empty output directory, or remove that directory "
                                  "first\n");
    }
}

// The input is three records of 16 bytes, padded with blanks where the data is shorter, and 3
// bytes more. Those 3 spell the header tag ORD but begin no document: the tail gives a warning,
// the exit code stays 0 and one document is counted.
TEST(Lirran, FixedRecordsAndTheIgnoredTail) {
    const std::string fixed = descriptionText({{"<Terminated RecordTerminator=\"U\"/>", "<Fixed Length=\"16\"/>"}});
    LirranRun run("ORDAC0120240115 ITMWIDGET0001250TOT000001250    ORD", fixed);
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "Warning - 3 bytes after the last complete record of 16 bytes ignored\n");
    EXPECT_EQ(run.body("Order001.xml"),
              "<Order><Head><Partner>AC01</Partner><Date>2024-01-15</Date></Head>"
              "<Item><Line><Product>WIDGET</Product><Amount>12.50</Amount></Line></Item>"
              "<Total><Sum>12.50</Sum></Total></Order>");
    EXPECT_NE(result.out.find("1 Documents Processed\nNormal completion\n"), std::string::npos);
}

// The input is valid, so the empty output directory shows that the setting is refused before the
// first document is saved.
TEST(Lirran, DescriptionValuesBeyondItsLimitsAreRejected) {
    struct Case {
        const char* what;
        std::pair<std::string, std::string> edit;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"partner value longer than a field",
         {kTagInfo, kTagInfo + "<PartnerBreak Offset=\"3\" Length=\"5000\"/>"},
         "Error - unsupported PartnerBreak Length"},
        {"fixed length zero",
         {"<Terminated RecordTerminator=\"U\"/>", "<Fixed Length=\"0\"/>"},
         "Error - unsupported Fixed Length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LirranRun run(kOrder1, descriptionText({c.edit}));
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        // Just the start of the message is fixed here; the next check makes sure that the whole
        // report is still a single line.
        EXPECT_EQ(result.err.rfind(c.error, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.out.find("Abnormal Termination"), std::string::npos);
        EXPECT_TRUE(run.entries().empty());
    }
}

}  // namespace

namespace {

// A failure that concerns one record names it after its message: its number and the
// offset of its first byte (line ends counted).
TEST(Lirran, ARecordFailureIsFollowedByItsLocation) {
    // The sixth record follows the 76 bytes of kOrder1. Its date field begins at offset 7, but the
    // record ends after 7 of the 8 bytes. A field cut short in this way is passed on as it is, so
    // the date conversion reports it and not the check for a missing field.
    LirranRun run(kOrder1 + "ORDBX022024011\n");
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Error - Date field in incorrect format: 2024011\nLocation - " + (run.dir() / "input.dat") +
                              ", record 6 at byte offset 76, field Date (offset 7, length 8)\n");

    // With fixed records there are no line ends to count, so record 2 begins at 16. The first
    // input has just 3 bytes of a second record, which are ignored with a warning, so the unknown
    // tag XYZ is not looked at. The second input completes that record, and the same tag then ends
    // the run.
    const std::string fixed = descriptionText({{"<Terminated RecordTerminator=\"U\"/>", "<Fixed Length=\"16\"/>"}});
    LirranRun fixedRun("ORDAC0120240115 XYZ", fixed);
    const RunResult unknown = fixedRun();
    EXPECT_EQ(unknown.err, "Warning - 3 bytes after the last complete record of 16 bytes ignored\n");
    LirranRun second("ORDAC0120240115 XYZWIDGET0001250", fixed);
    EXPECT_EQ(second().err,
              "XYZ record tag is unknown, not in the specified sequence, or not the specified header record tag of "
              "ORD\nLocation - " +
                  (second.dir() / "input.dat") + ", record 2 at byte offset 16\n");
}

// A value that fails to convert is named in the Location line by its field's ElementName
// and its place in the record, as a CSV value is by its column.
TEST(Lirran, AFieldThatFailsIsNamedByItsPlaceInTheRecord) {
    struct Case {
        const char* what;
        std::string records;  // after kOrder1, whose 76 bytes make records 1 to 5
        std::string err;      // standard error, {in} the input's path
    };
    // The bad record is number 6 at offset 76 in the first case. In the others a valid header of
    // 16 bytes comes first, so it is number 7 at 76 + 16 = 92. The offset in brackets counts from
    // the start of the record, not of the file.
    const std::vector<Case> cases = {
        {"a date of seven digits", "ORDBX022024021\n",
         "Error - Date field in incorrect format: 2024021\n"
         "Location - {in}, record 6 at byte offset 76, field Date (offset 7, length 8)\n"},
        {"an implied-decimal number with a letter", "ORDBX0220240201\nITMNUT   00012x0\n",
         "Error - 00012x0 is not a number of type N2 for Amount\n"
         "Location - {in}, record 7 at byte offset 92, field Amount (offset 9, length 7)\n"},
        {"a number with an inner blank", "ORDBX0220240201\nTOT0000 1255\n",
         "Error - 0000 1255 is not a number of type N2 for Sum\n"
         "Location - {in}, record 7 at byte offset 92, field Sum (offset 3, length 9)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LirranRun run(kOrder1 + c.records);
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        // The path of the temporary directory is known when the test runs, so the table holds a
        // mark that is filled in here.
        EXPECT_EQ(result.err, replaceMarks(c.err, {{"{in}", run.dir() / "input.dat"}}));
        EXPECT_EQ(run.entries(), std::vector<std::string>{"Order001.xml"});
    }
}

}  // namespace

namespace {

// A zero byte inside a value would end the value there in the XML (which cannot carry
// it): the record fails. Zero bytes after the value are padding, trimmed like blanks.
TEST(Lirran, AZeroByteInsideAValueFailsItsRecord) {
    // The lengths are given because a string built from a plain literal would end at its first
    // zero byte: 16 + 17 = 33 bytes, then 17. An octal escape takes up to three digits, so
    // "\0000000100" is one zero byte followed by the amount 0000100. Product is thus "EF" and four
    // zero bytes, which fill its six.
    LirranRun run(std::string("ORDAC0120240115\nITMAB\0CD 0001250\n", 33) +
                  std::string("ITMEF\0\0\0\0000000100\n", 17));
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 1);
    // The message quotes the field untrimmed, with its trailing blank, and writes the zero byte as
    // \x00 so that it can be seen.
    EXPECT_EQ(result.err,
              "Error - Value of Product holds a zero byte, which XML cannot carry: AB\\x00CD \nLocation - " +
                  (run.dir() / "input.dat") + ", record 2 at byte offset 16\n");

    // The same padded record directly after the header, again 16 + 17 = 33 bytes. Without the
    // failing record before it, the run gets as far as this one and trims the zeros to "EF".
    LirranRun padded(std::string("ORDAC0120240115\nITMEF\0\0\0\0000000100\n", 33));
    const RunResult ok = padded();
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(padded.body("Order001.xml").find("<Product>EF</Product>"), std::string::npos);
}

// Date needs bytes 7 to 14 of its record, so a length of 12 can never hold it. The fault is in the
// description and not in the data, so the message names the field and the group but no record.
TEST(Lirran, AFixedRecordShorterThanAFieldIsRefusedWhenTheDescriptionLoads) {
    LirranRun run("ORDAC0120240115 ",
                  descriptionText({{"<Terminated RecordTerminator=\"U\"/>", "<Fixed Length=\"12\"/>"}}));
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "Error - Field Date of Head (offset 7, length 8) does not fit into the fixed records of 12 bytes\n");
    EXPECT_EQ(result.out, "Abnormal Termination\n") << "before the input is opened";
}

// Documents are named from the data: a symbolic link planted where one is saved is
// replaced, and the file it points to stays as it was; the input file is never
// replaced by a document.
TEST(Lirran, DocumentsNeverWriteThroughALinkOrOverTheInput) {
    // Two cases on one directory: first a link where Order001.xml goes, then an input file with
    // that same path.
    LirranRun run(kOrder1);
    writeFile(run.dir() / "victim.txt", "mine");
    fs::create_symlink(run.dir() / "victim.txt", run.dir() / "out/Order001.xml");
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(run.dir() / "victim.txt"), "mine");
    // Checked apart from the content, because reading the document through a link that was still
    // there would look the same.
    EXPECT_FALSE(fs::is_symlink(run.dir() / "out/Order001.xml"));
    EXPECT_EQ(run.body("Order001.xml"), kOrder1Xml);

    // The input file is where the first document would be saved.
    writeFile(run.dir() / "out/Order001.xml", kOrder1);
    // Called directly, since LirranRun would pass input.dat as the input. The first run has left a
    // regular file at this path, which now holds the flat records.
    RunResult over =
        runProgram(PROGRAM_NAME, {run.dir() / "out/Order001.xml", run.dir() / "out", run.dir() / "Orders.xml"});
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_EQ(over.err, "Error - Output document " + (run.dir() / "out/Order001.xml") +
                            " is the input file; it is not written over\n");
    // The input must still hold its flat records byte for byte; an error message alone would not
    // show that the file had been left as it was.
    EXPECT_EQ(readFile(run.dir() / "out/Order001.xml"), kOrder1);
}

// What Lirran makes of `input` under `locale` (the document without its declaration),
// and what Toskel writes back from that document.
struct RoundTrip {
    std::string xml;
    std::string back;
};
// Both programs get the same description and the same locale, so a difference between the input
// and what comes back is due to how widths and characters are handled. Toskel is given the
// directory of documents, not a single file. The checks inside are EXPECT, because the function
// returns a value.
RoundTrip throughLirranAndToskel(const std::string& input, const std::string& description, const char* locale) {
    TempDir dir;
    writeFile(dir / "staff.dat", input);
    writeFile(dir / "Staff.xml", description);
    fs::create_directory(dir / "out");
    testing_support::RunOptions options;
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the locale of the shell
    // that runs the tests has no influence.
    options.setEnv = {{"LC_ALL", locale}};
    const RunResult read = runProgram(PROGRAM_NAME, {dir / "staff.dat", dir / "out", dir / "Staff.xml"}, options);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    const RunResult written = runProgram("Toskel", {dir / "out", dir / "back.dat", dir / "Staff.xml"}, options);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    std::string xml = readFile(dir / "out/Staff001.xml");
    xml = xml.substr(xml.find("?>") + 3);
    while (!xml.empty() && xml.back() == '\n') xml.pop_back();
    return {xml, readFile(dir / "back.dat")};
}

const std::string kStaffXml =
    "<Staff><Department><Name>Musik und B\xC3\xBChne</Name></Department>"
    "<Employee><Name>Bj\xC3\xB6rk</Name><Hours>160.00</Hours></Employee>"
    "<Employee><Name>Zo\xC3\xAB</Name><Hours>40.50</Hours></Employee></Staff>";

// Each record is 19 characters but 20 bytes, because each holds one letter of two bytes. If the
// length were counted in bytes, the second record would begin one byte early. The Staff
// description counts in characters, and writing must pad in characters too for the bytes to come
// back the same.
TEST(Lirran, FixedWidthNamesInCharactersComeBackByteForByte) {
    const std::string staff = "DEPMusik und B\xC3\xBChne EMPBj\xC3\xB6rk     016000EMPZo\xC3\xAB       004050";
    const RoundTrip trip = throughLirranAndToskel(staff, descriptionText({}, "Staff.xml"), "C.UTF-8");
    EXPECT_EQ(trip.xml, kStaffXml);
    EXPECT_EQ(trip.back, staff);
}

// The same records ended by line feeds, under the C locale and a UTF-8 one, with widths
// in bytes (the default) and in characters. Counted in bytes, the field after a name of
// several bytes starts too early: Hours 160.00 reads as 16.00. In the C locale the code
// page is single-byte, where characters are bytes.
TEST(Lirran, WidthsInBytesAndInCharactersUnderEachLocale) {
    const std::string staff = "DEPMusik und B\xC3\xBChne \nEMPBj\xC3\xB6rk     016000\nEMPZo\xC3\xAB       004050\n";
    // Line feeds keep the records apart even when widths are counted differently, so the effect
    // stays inside each record and does not shift the ones after it.
    const std::pair<std::string, std::string> terminated{"<Fixed Length=\"19\"/>",
                                                         "<Terminated RecordTerminator=\"U\"/>"};
    const std::pair<std::string, std::string> inBytes{"<Widths value=\"characters\"/>", "<Widths value=\"bytes\"/>"};
    // Removes the element altogether, to show that a description without it behaves like one that
    // says bytes.
    const std::pair<std::string, std::string> noWidths{"<Widths value=\"characters\"/>", ""};
    // In a single-byte code page each byte is a character of its own: the two bytes C3 B6 of one
    // letter become two characters, written in UTF-8 as C3 83 and C2 B6.
    const std::string latin1Xml =
        "<Staff><Department><Name>Musik und B\xC3\x83\xC2\xBChne</Name></Department>"
        "<Employee><Name>Bj\xC3\x83\xC2\xB6rk</Name><Hours>16.00</Hours></Employee>"
        "<Employee><Name>Zo\xC3\x83\xC2\xAB</Name><Hours>4.05</Hours></Employee></Staff>";
    // The fields are cut at the same bytes as in latin1Xml, so the hours are wrong in the same
    // way, but the names are decoded as UTF-8 and come out right.
    const std::string utf8BytesXml =
        "<Staff><Department><Name>Musik und B\xC3\xBChne</Name></Department>"
        "<Employee><Name>Bj\xC3\xB6rk</Name><Hours>16.00</Hours></Employee>"
        "<Employee><Name>Zo\xC3\xAB</Name><Hours>4.05</Hours></Employee></Staff>";
    // Sixteen bytes of the department, and the hours one digit short, when written back.
    const std::string bytesBack = "DEPMusik und B\xC3\xBChne\nEMPBj\xC3\xB6rk    001600\nEMPZo\xC3\xAB      000405\n";
    struct Case {
        const char* locale;
        const char* widths;
        std::vector<std::pair<std::string, std::string>> edits;
        std::string xml;
        std::string back;
    };
    // Traced for the second record: the name takes bytes 3 to 12, which is six bytes of text and
    // four of the five blanks. Hours then takes bytes 13 to 18, " 01600", and reads as 16.00; the
    // last 0 is left over. Written back it is 001600. Only characters under a UTF-8 locale count
    // the letter as one place, and only that case returns the input unchanged.
    const std::vector<Case> cases = {
        {"C", "no Widths", {terminated, noWidths}, latin1Xml, bytesBack},
        {"C", "bytes", {terminated, inBytes}, latin1Xml, bytesBack},
        {"C", "characters", {terminated}, latin1Xml, bytesBack},
        {"C.UTF-8", "no Widths", {terminated, noWidths}, utf8BytesXml, bytesBack},
        {"C.UTF-8", "bytes", {terminated, inBytes}, utf8BytesXml, bytesBack},
        {"C.UTF-8", "characters", {terminated}, kStaffXml, staff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", " + c.widths);
        const RoundTrip trip = throughLirranAndToskel(staff, descriptionText(c.edits, "Staff.xml"), c.locale);
        EXPECT_EQ(trip.xml, c.xml);
        EXPECT_EQ(trip.back, c.back);
    }
}

}  // namespace

namespace {

// With -v, a document that fails its schema is reported with the element concerned and
// the flat record it was made from (for a group, the record it begins with).
TEST(Lirran, AValidationFailureNamesTheElementAndTheRecord) {
    const std::string schema = readFile(fixture("Orders.xsd"));
    const std::string notes = "name=\"Note\" minOccurs=\"0\" maxOccurs=\"unbounded\"";
    // Makes a variant of the fixture schema that differs in how often Note may occur. If the
    // fixture no longer holds the searched text, find gives npos and replace throws
    // std::out_of_range, so the test cannot pass with an unchanged schema.
    const auto schemaWith = [&](const std::string& noteOccurs) {
        std::string text = schema;
        text.replace(text.find(notes), notes.size(), "name=\"Note\" " + noteOccurs);
        return text;
    };
    // Two items, the first with a note and the second, record 4, without. The cases add either
    // notes to the second item or a total after it.
    const std::string twoItems = "ORDAC0120240115\nITMWIDGET0001250\nNTEa\nITMBOLT  0000005\n";
    struct Case {
        const char* what;
        std::string schema;
        std::string input;
        std::string document;
        std::string reason;
        std::string location;  // the record named by the text it begins with
        std::string record;
    };
    // In the second case NTEb and NTEc are records 5 and 6 and both belong to the second item, so
    // the one too many is Note[2] of Item[2]. In the third case the missing note has no record of
    // its own, so the location gives the record with which the item begins, record 4.
    const std::vector<Case> cases = {
        {"a field of the second document", schema, kOrder1 + "ORDBX0220249999\n", "Order002.xml",
         "Element 'Date': '2024-99-99' is not a valid value of the atomic type 'xs:date'.",
         "element /Order/Head/Date, from {input}, record 6", "ORDBX02"},
        {"a record of a group", schemaWith("minOccurs=\"0\" maxOccurs=\"1\""), twoItems + "NTEb\nNTEc\n",
         "Order001.xml", "Element 'Note': This element is not expected.",
         "element /Order/Item[2]/Note[2], from {input}, record 6", "NTEc"},
        {"a group", schemaWith("minOccurs=\"1\" maxOccurs=\"1\""), twoItems + "TOT000001255\n", "Order001.xml",
         "Element 'Item': Missing child element(s). Expected is ( Note ).",
         "element /Order/Item[2], which begins with {input}, record 4", "ITMBOLT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The location is relative to the document: from out/Order001.xml, "../Orders.xsd" leads
        // to the schema written on the next line, beside the input.
        LirranRun run(c.input,
                      descriptionText({{kTagInfo, kTagInfo + "<SchemaLocationURL value=\"../Orders.xsd\"/>"}}));
        writeFile(run.dir() / "Orders.xsd", c.schema);
        const RunResult result = run({"-v"});
        EXPECT_EQ(result.exitCode, 1);
        std::string location = c.location;
        // The mark {input} is 7 characters long; that count has to change with the mark.
        location.replace(location.find("{input}"), 7, run.dir() / "input.dat");
        // The expected offset is computed from the input: 76, 60 and 38 for the three cases. The
        // text in c.record must therefore occur first at the record meant. Line is 2 each time
        // because the whole document stands on one line after the declaration, so the record is
        // what tells the reader where to look.
        EXPECT_EQ(result.err, "Validation Error of " + run.out(c.document) + "\n\nReason : \n" + c.reason +
                                  "\nPosition in file = 0\nLine             = 2\nPosition in line = 0\n\nLocation - " +
                                  location + " at byte offset " + std::to_string(c.input.find(c.record)) + "\n");
    }
}

}  // namespace

namespace {

// A setting of the flat format that the description lacks: the COM report as it was, and
// the Location line naming where it goes and what to add.
TEST(Lirran, AMissingSettingNamesWhereItGoesAndWhatToAdd) {
    struct Case {
        const char* what;
        std::string from;
        std::string missing;
        std::string fix;
    };
    // Each text is removed by replacing it with nothing. The wanted fix repeats the removed
    // element as it stood in the fixture, so following the advice gives a description that works
    // again.
    const std::vector<Case> cases = {
        {"no RecordFormat", "<RecordFormat><Terminated RecordTerminator=\"U\"/></RecordFormat>", "RecordFormat",
         "add <RecordFormat><Terminated RecordTerminator=\"U\"/></RecordFormat> inside it for records that end with a "
         "line feed, or <RecordFormat><Fixed Length=\"...\"/></RecordFormat> for records of one length"},
        {"no TagInfo", kTagInfo, "TagInfo",
         "add <TagInfo Offset=\"0\" Length=\"3\"/> inside it, with the position of the tag in each record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LirranRun run(kOrder1, descriptionText({{c.from, ""}}));
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  "COM Error\nCode = 80004003\nMessage = Invalid pointer\nSource = XML DOM\nDescription = " +
                      c.missing + " is missing\nLocation - " + (run.dir() / "Orders.xml") +
                      " line 6, <FlatFileDescription>: no " + c.missing + " element; fix: " + c.fix + "\n");
        // There is no "Creating document..." before it, so the run ends while the description is
        // being loaded.
        EXPECT_EQ(result.out, "Abnormal Termination\n");
    }
}

}  // namespace
