// SPDX-License-Identifier: Apache-2.0
// Toskel end to end, on the Orders description of the Lirran fixtures: records in
// document order with their tags, fill characters, the record formats, the cell
// length rules, the errors, and the way back through Lirran.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/FieldTextShapes.h"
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

std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }

// The Orders description with its schema location made absolute and the edits applied.
std::string descriptionText(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    return description_xml::descriptionFile(sourceRoot() + "/tests/programs/Lirran/fixtures/Orders.xml", edits);
}

// Sixteen bytes is exactly the length of an ITM record: a tag of 3, a Product of 6 and an Amount
// of 7. The shorter records have to be padded to reach it.
const std::pair<std::string, std::string> kFixed{"<Terminated RecordTerminator=\"U\"/>", "<Fixed Length=\"16\"/>"};
const std::pair<std::string, std::string> kCrLf{"<Terminated RecordTerminator=\"U\"/>",
                                                "<Terminated RecordTerminator=\"W\"/>"};

// One run of Toskel over the documents written into in/.
class ToskelRun {
public:
    // The documents are named doc1.xml, doc2.xml and so on in the order given. The description
    // lies beside in/, so it is not taken for a document.
    explicit ToskelRun(const std::vector<std::string>& documents, const std::string& description = descriptionText()) {
        fs::create_directory(dir_ / "in");
        for (std::size_t i = 0; i < documents.size(); ++i)
            writeFile(dir_ / ("in/doc" + std::to_string(i + 1) + ".xml"), documents[i]);
        writeFile(dir_ / "Orders.xml", description);
    }
    // This is the plain run. Tests that need another output path, an environment, a signal or a
    // time limit call runProgram themselves on the same directory.
    RunResult operator()() { return runProgram(PROGRAM_NAME, {dir_ / "in", dir_ / "out.dat", dir_ / "Orders.xml"}); }
    std::string output() const { return readFile(dir_ / "out.dat"); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

std::string order(const std::string& content) { return "<?xml version=\"1.0\"?>\n<Order>" + content + "</Order>\n"; }

// The fields follow a tag of 3 bytes without separators: ORD has Partner in 4 bytes and Date in 8,
// ITM has Product in 6 and Amount in 7, NTE has Text in 10 and TOT has Sum in 9. BOLT thus gets
// two blanks and first gets five.
const std::string kOrder1Records = "ORDAC0120240115\nITMWIDGET0001250\nNTEfirst     \nITMBOLT  0000005\nTOT000001255\n";

TEST(Toskel, OneDocumentBecomesItsRecordsInOrder) {
    ToskelRun run({readFile(fixture("order1.xml"))});
    const RunResult result = run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Processing document...\n" + (run.dir() / "in/doc1.xml") +
                              "\n1 Documents Processed\nNormal completion\n");
    EXPECT_EQ(run.output(), kOrder1Records);
}

TEST(Toskel, AbsentFieldsGetTheirFillCharacter) {
    ToskelRun run({readFile(fixture("order2.xml"))});
    ASSERT_EQ(run().exitCode, 0);
    // Partner and Product absent: blanks; the sign of a zero-filled amount goes first.
    EXPECT_EQ(run.output(), "ORD    20240202\nITM      -000350\n");
}

TEST(Toskel, RecordFormats) {
    const std::vector<std::string> documents = {readFile(fixture("order1.xml")), readFile(fixture("order2.xml"))};
    {
        ToskelRun run(documents, descriptionText({kFixed}));
        ASSERT_EQ(run().exitCode, 0);
        const std::string output = run.output();
        // The first document gives five records and the second gives two, so the file is 7 times
        // 16 = 112 bytes.
        EXPECT_EQ(output.size(), 7u * 16u);  // every record has the fixed length, no terminator
        // The ITM records fill their 16 bytes exactly and are followed at once by the next tag.
        // ORD is padded by one blank, TOT by four, and NTE by three after the five that fill its
        // own field.
        EXPECT_NE(output.find("ORDAC0120240115 ITMWIDGET0001250NTEfirst        ITMBOLT  0000005TOT000001255    "),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("ORD    20240202 ITM      -000350"), std::string::npos) << output;
    }
    {
        ToskelRun run(documents, descriptionText({kCrLf}));
        ASSERT_EQ(run().exitCode, 0);
        const std::string output = run.output();
        // Equal counts of both bytes, together with the final pair, show that each of the seven
        // records, the last one included, ends in CR LF. The terminated format adds no padding
        // after the last field.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 7);
        EXPECT_EQ(std::count(output.begin(), output.end(), '\r'), 7);
        EXPECT_NE(output.find("ORDAC0120240115\r\nITMWIDGET0001250\r\n"), std::string::npos) << output;
        EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
    }
}

TEST(Toskel, CellLengthRulesPadTruncateOrReject) {
    struct Case {
        const char* what;
        std::string line;  // content of the Line record element
        int exitCode;
        std::string record;  // the ITM record written
        std::string error;
    };
    // Amounts are written without a decimal point, as hundredths: 7 becomes 0000700, and 1.234
    // loses its third decimal and becomes 0000123. 123456.78 gives the eight digits 12345678, one
    // more than the field holds, and a number is rejected where the Product text is cut. A missing
    // Amount is all zeros.
    const std::vector<Case> cases = {
        {"text padded with its fill character, number right-justified with zeros",
         "<Product>AB</Product><Amount>7</Amount>", 0, "ITMAB    0000700\n", ""},
        {"text cut to the field when truncation is allowed", "<Product>WIDGET-XL</Product><Amount>1.234</Amount>", 0,
         "ITMWIDGET0000123\n", ""},
        {"leading blanks of the XML text stay", "<Product> x</Product>", 0, "ITM x    0000000\n", ""},
        {"a number longer than its field", "<Product>AB</Product><Amount>123456.78</Amount>", 1, "",
         "Error - element content longer than destination field and truncation not allowed\nAmount 7\n12345678\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A Head with a Partner alone comes first in every case, so there is always a complete
        // record ahead of the one under test. Its absent Date is filled with blanks, which makes
        // ten after P1.
        ToskelRun run({order("<Head><Partner>P1</Partner></Head><Item><Line>" + c.line + "</Line></Item>")});
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(withoutLocation(result.err), c.error);
        if (c.exitCode == 0) {
            EXPECT_EQ(run.output(), "ORDP1          \n" + c.record);
        } else {
            EXPECT_EQ(run.output(), "ORDP1          \n") << "the records before the failing one are written";
            EXPECT_NE(result.out.find("0 Documents Processed\nAbnormal Termination\n"), std::string::npos);
        }
    }
    {
        // Truncation not allowed on text: the partner field is 4 bytes.
        ToskelRun run({order("<Head><Partner>ACME1</Partner></Head>")});
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(
            withoutLocation(result.err),
            "Error - element content longer than destination field and truncation not allowed\nPartner 4\nACME1\n");
        // The failing record is the first of the document, so the file stays empty: no part of a
        // record is written.
        EXPECT_EQ(run.output(), "");
    }
}

TEST(Toskel, DocumentsThatDoNotFollowTheGrammar) {
    struct Case {
        const char* what;
        std::string document;
        std::string error;
        std::string written;
    };
    // In the second case the Total is legal where it stands, and its record is written; it is the
    // Item after it that comes too late. In the third the Total is known to the grammar, but not
    // inside an Item. The last two fail within their first record, so nothing is written.
    const std::vector<Case> cases = {
        {"root element", "<?xml version=\"1.0\"?><Orders><Head/></Orders>",
         "Orders Input Document Root Element Name not same as Grammar Root Element Name of Order\n", ""},
        {"out of order", order("<Head><Partner>P1</Partner></Head><Total><Sum>1</Sum></Total><Item><Line/></Item>"),
         "Item Element not in group grammar for Order\n", "ORDP1          \nTOT000000100\n"},
        {"inside a group", order("<Head/><Item><Line/><Total/></Item>"),
         "Total Element not in group grammar for Item\n", "ORD            \nITM      0000000\n"},
        {"field out of order", order("<Head><Date>2024-01-01</Date><Partner>P1</Partner></Head>"),
         "Partner Field Element not in Record Grammar for Head\n", ""},
        {"date the cell cannot convert", order("<Head><Date>2024-1-01</Date></Head>"),
         "Error - Date field in incorrect format: 2024-1-01\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToskelRun run({c.document});
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(withoutLocation(result.err), c.error);
        EXPECT_EQ(locationLines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(run.output(), c.written);
        EXPECT_NE(result.out.find("0 Documents Processed\nAbnormal Termination\n"), std::string::npos) << result.out;
    }
}

TEST(Toskel, EmptyInputDirectoryGivesAnEmptyFile) {
    ToskelRun run({});
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Processing document...\n0 Documents Processed\nNormal completion\n");
    EXPECT_TRUE(fs::exists(run.dir() / "out.dat"));
    EXPECT_EQ(run.output(), "");
}

// Documents as Lirran writes them (no whitespace between elements).
std::vector<std::string> bodiesOf(const fs::path& directory) {
    // The declaration and all line feeds are dropped, so that only the elements are compared and
    // not the way they were laid out. The order in which a directory is listed is unspecified,
    // hence the sort.
    std::vector<std::string> bodies;
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::string text = readFile(entry.path());
        text = text.substr(text.find("?>") + 2);
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        bodies.push_back(text);
    }
    std::sort(bodies.begin(), bodies.end());
    return bodies;
}

TEST(Toskel, FlatFileBackThroughLirranGivesTheDocuments) {
    // The set covers all four records, repeated Items and Notes, a negative amount, a Sum near the
    // limit of its field, and absent Partner and Product fields, whose blanks must come back as
    // absent. The last Line spells out its Amount of 0.00, because an absent one would be written
    // as the same zeros and could not come back as absent.
    const std::vector<std::string> documents = {
        "<Order><Head><Partner>AC01</Partner><Date>2024-01-15</Date></Head>"
        "<Item><Line><Product>WIDGET</Product><Amount>12.50</Amount></Line><Note><Text>first</Text></Note>"
        "<Note><Text>second</Text></Note></Item>"
        "<Item><Line><Product>BOLT</Product><Amount>-0.05</Amount></Line></Item><Total><Sum>12.45</Sum></Total></"
        "Order>",
        "<Order><Head><Partner>BX02</Partner><Date>2024-02-01</Date></Head></Order>",
        "<Order><Head><Date>2024-03-01</Date></Head><Item><Line><Amount>0.00</Amount></Line></Item>"
        "<Total><Sum>99999.99</Sum></Total></Order>",
    };
    // Both formats have to be split again by different means, the fixed one by length alone and
    // the other by its CR LF, so each makes the whole way back.
    for (const auto& edit : {kFixed, kCrLf}) {
        SCOPED_TRACE(edit.second);
        std::vector<std::string> inputs;
        for (const std::string& d : documents) inputs.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + d);
        ToskelRun run(inputs, descriptionText({edit}));
        ASSERT_EQ(run().exitCode, 0);
        fs::create_directory(run.dir() / "back");
        // Lirran gets the very description Toskel wrote with, so both agree on tags, offsets and
        // record format.
        const RunResult back =
            runProgram("Lirran", {run.dir() / "out.dat", run.dir() / "back", run.dir() / "Orders.xml"});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_NE(back.out.find("3 Documents Processed"), std::string::npos);
        std::vector<std::string> expected = documents;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(bodiesOf(run.dir() / "back"), expected);
    }
}

}  // namespace

namespace {

// Values that could not be read back as written fail their record; only whole records
// reach the output.
TEST(Toskel, ValuesThatWouldForgeOrLoseRecordsFailTheirRecord) {
    struct Case {
        const char* what;
        std::string document;
        std::string error;
        std::string written;  // the records before the failed one
    };
    // The first text is nine bytes in a field of ten, and the message shows it as it would have
    // been written, with the filling blank after it. In the second case Product A had already been
    // taken into the record when B arrived; the whole ITM record is given up, and only ORD stays.
    const std::vector<Case> cases = {
        {"a value holding the record terminator",
         order("<Head><Partner>AC01</Partner></Head><Item><Line><Product>A</Product></Line>"
               "<Note><Text>two&#10;lines</Text></Note></Item>"),
         "Error - Value of Text cannot be written to the flat file (it holds the record terminator): two\\x0Alines \n",
         "ORDAC01        \nITMA     0000000\n"},
        {"a repeated field element",
         order(
             "<Head><Partner>AC01</Partner></Head><Item><Line><Product>A</Product><Product>B</Product></Line></Item>"),
         "Error - Value of Product cannot be written to the flat file (its field element occurs more than once in the "
         "record): B\n",
         "ORDAC01        \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToskelRun run({c.document});
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(withoutLocation(result.err), c.error);
        EXPECT_EQ(locationLines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(run.output(), c.written) << "the records before stay, nothing of the failed one";
    }
}

// In a UTF-8 code page a value is cut before a character that does not fit whole, and
// a fill character of several bytes is refused.
TEST(Toskel, MultiByteCharactersAreNeverCutOrUsedAsFill) {
    testing_support::RunOptions utf8;
    // The code page comes from the locale of the environment. It is set here so that the result
    // does not depend on the locale the tests are started in.
    utf8.setEnv = {{"LC_ALL", "C.UTF-8"}};
    {
        // The last letter takes two bytes, so the value has 7 in a field of 6. A cut after the
        // sixth byte would leave half a character; the value is cut after ABCDE instead, and a
        // blank fills the sixth byte.
        ToskelRun run(
            {order("<Head><Partner>AC01</Partner></Head><Item><Line><Product>ABCDE\xC3\xA9</Product>"
                   "<Amount>1</Amount></Line></Item>")});
        const RunResult result =
            runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "out.dat", run.dir() / "Orders.xml"}, utf8);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(run.output(), "ORDAC01        \nITMABCDE 0000100\n");
    }
    {
        // The document leaves the Partner out, so its fill character would be needed. The edit
        // names the Partner field, which leaves the fill characters of the other fields as they
        // are.
        ToskelRun run({order("<Head><Date>2024-01-15</Date></Head>")},
                      descriptionText({{"ElementName=\"Partner\" DataType=\"AN\" FillCharacter=\" \"",
                                        "ElementName=\"Partner\" DataType=\"AN\" FillCharacter=\"\xC3\xA9\""}}));
        const RunResult result =
            runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "out.dat", run.dir() / "Orders.xml"}, utf8);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(withoutLocation(result.err),
                  "Error - FillCharacter is not one byte in the code page UTF-8 : \xC3\xA9\n");
    }
}

// Layouts in which a value would be cut or overwritten are refused when the
// description is loaded, before anything is written.
TEST(Toskel, LayoutsThatCutOrOverwriteValuesAreRefused) {
    const std::string partner = "Offset=\"3\" Length=\"4\" ElementName=\"Partner\"";
    struct Case {
        std::vector<std::pair<std::string, std::string>> edits;
        std::string error;
    };
    // In the first case Date would end at byte 9 + 8 = 17, one past the fixed record. In the
    // second Partner takes bytes 3 to 6 and Date begins at 5. In the third Partner begins at 2,
    // the last byte of the tag, which takes bytes 0 to 2.
    const std::vector<Case> cases = {
        {{kFixed, {"Offset=\"7\" Length=\"8\" ElementName=\"Date\"", "Offset=\"9\" Length=\"8\" ElementName=\"Date\""}},
         "Error - Field Date of Head (offset 9, length 8) does not fit into the fixed records of 16 bytes\n"},
        {{{"Offset=\"7\" Length=\"8\" ElementName=\"Date\"", "Offset=\"5\" Length=\"8\" ElementName=\"Date\""}},
         "Error - Fields Partner and Date of Head overlap (offset 3, length 4; offset 5, length 8)\n"},
        {{{partner, "Offset=\"2\" Length=\"4\" ElementName=\"Partner\""}},
         "Error - Field Partner of Head (offset 2, length 4) overlaps the record tag (offset 0, length 3)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ToskelRun run({readFile(fixture("order1.xml"))}, descriptionText(c.edits));
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1);
        // The text is compared whole, with no location removed: the description is at fault, and
        // no document has been opened yet.
        EXPECT_EQ(result.err, c.error);
        EXPECT_FALSE(fs::exists(run.dir() / "out.dat")) << "the output is not even opened";
    }
}

// The output file: locked while a run writes it, opened only after the description and
// the input directory are known, never the description, never one of the inputs.
TEST(Toskel, TheOutputFileIsNeverADescriptionOrAnInputAndNeverShared) {
    ToskelRun run({readFile(fixture("order1.xml"))});
    const std::string description = run.dir() / "Orders.xml";
    const std::string before = readFile(description);

    // The output and the description swapped: the description stays as it was.
    RunResult swapped = runProgram(PROGRAM_NAME, {run.dir() / "in", description, run.dir() / "missing.xml"});
    EXPECT_EQ(swapped.exitCode, 1);
    EXPECT_EQ(readFile(description), before);

    RunResult same = runProgram(PROGRAM_NAME, {run.dir() / "in", description, description});
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_EQ(same.err, "Error - The output file " + description + " is the File Description Document " + description +
                            "; it is not written over\n");
    EXPECT_EQ(readFile(description), before);

    // An output file the run creates in the input directory is not an input; on the next
    // run it is there before the run, one of the input documents, and not written over.
    RunResult inside = runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "in/out.dat", description});
    EXPECT_EQ(inside.exitCode, 0) << inside.err;
    EXPECT_EQ(readFile(run.dir() / "in/out.dat"), kOrder1Records);
    RunResult again = runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "in/out.dat", description});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "Error - The output file " + (run.dir() / "in/out.dat") +
                             " is one of the input documents of " + (run.dir() / "in") + "; it is not written over\n");
    EXPECT_EQ(again.out, "0 Documents Processed\nAbnormal Termination\n");
    EXPECT_EQ(readFile(run.dir() / "in/out.dat"), kOrder1Records);

    // A file another run is writing is left alone.
    writeFile(run.dir() / "busy.dat", "kept");
    const int fd = ::open((run.dir() / "busy.dat").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    RunResult busy = runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "busy.dat", description});
    ::close(fd);
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.err, "Error - The output file " + (run.dir() / "busy.dat") + " is being written by another run\n");
    EXPECT_EQ(readFile(run.dir() / "busy.dat"), "kept");
}

// Many documents of fixed records, to stop a run in the middle of.
std::vector<std::string> manyOrders(int documents, int items) {
    // Each document becomes one ORD record and as many ITM records as there are items. All the
    // documents are alike, so a test can work out the full size of the output from the two
    // numbers.
    std::string body = "<Head><Partner>AC01</Partner><Date>2024-01-15</Date></Head>";
    for (int i = 0; i < items; ++i) body += "<Item><Line><Product>WIDGET</Product><Amount>12.50</Amount></Line></Item>";
    return std::vector<std::string>(static_cast<std::size_t>(documents), order(body));
}

TEST(Toskel, ASignalEndsTheRunAfterAWholeRecord) {
    ToskelRun run(manyOrders(60, 3000), descriptionText({kFixed}));
    testing_support::RunOptions options;
    // The signal is tied to the first byte that reaches the output, so it arrives while records
    // are being written, neither before the start nor after a set time.
    options.signal = SIGTERM;
    options.signalWhenFile = run.dir() / "out.dat";
    options.signalAtBytes = 1;
    const RunResult result =
        runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "out.dat", run.dir() / "Orders.xml"}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(withoutLocation(result.err),
              "Error - Interrupted by SIGTERM: the run ends after the last complete record\n");
    // The closing line is 21 bytes long with its line feed.
    EXPECT_EQ(result.out.substr(result.out.size() - 21), "Abnormal Termination\n");
    const std::string written = run.output();
    EXPECT_GT(written.size(), 0u);
    // Fixed records make a torn one easy to see: a record cut short would leave a size that 16
    // does not divide. The complete output would be 60 times 3001 records, or 2880960 bytes, so a
    // smaller file shows that the run stopped early.
    EXPECT_EQ(written.size() % 16, 0u) << "whole records only";
    EXPECT_LT(written.size(), 60u * 3001u * 16u) << "the run did stop";
}

TEST(Toskel, AFullDiskNamesTheFileAndTheReason) {
    // Writing to this device always fails as if no space were left. It does not exist on every
    // system, so the test is skipped where it is missing.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The output would be over a million bytes, so that writing is due while documents are still
    // being converted.
    ToskelRun run(manyOrders(2, 40000));
    const RunResult result = runProgram(PROGRAM_NAME, {run.dir() / "in", "/dev/full", run.dir() / "Orders.xml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(withoutLocation(result.err),
              "Error - Failure in writing output file /dev/full: No space left on device\n");
}

// Entries of the input directory that are not regular files are refused, never waited
// for.
TEST(Toskel, AFifoAmongTheDocumentsIsRefusedWithoutWaiting) {
    ToskelRun run({readFile(fixture("order1.xml"))});
    // Nothing ever opens the other end of this FIFO, and an ordinary open for reading would wait
    // for a writer for ever. It comes after doc1.xml, whose records must already be in the output.
    ASSERT_EQ(::mkfifo((run.dir() / "in/doc2.xml").c_str(), 0600), 0);
    testing_support::RunOptions options;
    // Should the program wait after all, the time limit ends the run and the test fails instead of
    // hanging.
    options.timeoutSeconds = 20;
    const RunResult result =
        runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "out.dat", run.dir() / "Orders.xml"}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Parsing Error\n\nReason : \nCannot load " + (run.dir() / "in/doc2.xml") +
                              ": it is not a regular file (a FIFO, a device or a socket)\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(run.output(), kOrder1Records);
}

// Groups nested without end would take the walk over the grammar as deep as they go:
// the description is refused.
TEST(Toskel, GroupsNestedTooDeeplyAreRefusedWhenTheDescriptionLoads) {
    // The groups G0 to G64 each open inside the one before, which makes 65 levels, one more than
    // the 64 allowed. G64 is the first to go too deep, so it is the one the message names.
    std::string groups;
    for (int i = 0; i < 65; ++i)
        groups += "<GroupDescription ElementName=\"G" + std::to_string(i) + "\" TagValue=\"NTE\">";
    // The innermost group gets an ordinary record with one field, so that the depth is the only
    // thing the description can be refused for.
    groups +=
        "<RecordDescription ElementName=\"N\" TagValue=\"NTE\"><FieldDescription FieldNumber=\"1\" Offset=\"3\" "
        "Length=\"1\" ElementName=\"T\" DataType=\"AN\"/></RecordDescription>";
    for (int i = 0; i < 65; ++i) groups += "</GroupDescription>";
    // The nest is put in front of the Total record, whose opening text is written back after it,
    // so the rest of the description stays as it was.
    ToskelRun run({readFile(fixture("order1.xml"))},
                  descriptionText({{"    <RecordDescription ElementName=\"Total\"",
                                    groups + "<RecordDescription ElementName=\"Total\""}}));
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("Error - GroupDescription G64 is nested more than 64 groups deep (", 0), 0u)
        << result.err;
}

// The run's own standard output as the output file is written through, and the lines
// that would go there go to standard error.
TEST(Toskel, TheOwnStandardOutputIsWrittenThroughWithTheLinesOnStandardError) {
    ToskelRun run({readFile(fixture("order1.xml"))});
    for (const testing_support::StandardOutput kind : testing_support::kEveryStandardOutput) {
        SCOPED_TRACE(describe(kind));
        RunResult r = testing_support::runWithStandardOutput(
            PROGRAM_NAME, {run.dir() / "in", "/dev/stdout", run.dir() / "Orders.xml"}, kind, run.dir() / "log");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, kOrder1Records);
        EXPECT_EQ(r.err, "Processing document...\n" + (run.dir() / "in/doc1.xml") +
                             "\n1 Documents Processed\nNormal completion\n");
    }
}

// Every text and CDATA piece of a field is its value; a field holding elements fails its
// record, and so does an element no description names, whatever it holds.
TEST(Toskel, AFieldIsAllItsTextAndNeverHoldsElements) {
    using Outcome = testing_support::FieldTextShape::Outcome;
    const std::string document = readFile(fixture("order1.xml"));
    const auto withNote = [&](const std::string& note) {
        std::string text = document;
        text.replace(text.find("<Text>first</Text>"), 18, note);
        return text;
    };
    const std::string before = "ORDAC0120240115\nITMWIDGET0001250\n";
    const std::string after = "ITMBOLT  0000005\nTOT000001255\n";
    for (const auto& shape : testing_support::fieldTextShapes()) {
        SCOPED_TRACE(shape.what);
        ToskelRun run({withNote("<Text>" + std::string(shape.content) + "</Text>")});
        const RunResult result = run();
        if (shape.outcome == Outcome::HoldsElement) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(withoutLocation(result.err),
                      "Error - Field element Text of record Note holds elements; a field holds only text\n");
            EXPECT_EQ(locationLines(result.err),
                      std::vector<std::string>{"Location - " + (run.dir() / "in/doc1.xml") + ", line 6"});
            EXPECT_EQ(run.output(), before);
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string text = shape.value;
        text.resize(10, ' ');
        EXPECT_EQ(run.output(), before + "NTE" + text + "\n" + after);
    }
    for (const std::string unknown : {"<Other>x</Other>", "<Other><b>x</b></Other>"}) {
        ToskelRun run({withNote(unknown)});
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 1) << unknown;
        EXPECT_EQ(withoutLocation(result.err), "Other Field Element not in Record Grammar for Note\n") << unknown;
        EXPECT_EQ(run.output(), before) << unknown;
    }
}

}  // namespace

namespace {

// With "-v", a document is validated by the pass that converts it where the output is a
// regular file: one found not valid near its end, after more records than the output
// buffer holds (and after a record that cannot be written), leaves none of them, and
// fails with the report a run into a pipe gives, which checks it first. The records of the
// document before it stay.
TEST(Toskel, WithValidationNothingOfADocumentFoundNotValidStays) {
    const std::string schemaNamed =
        "<Order xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"../Orders.xsd\">";
    const auto named = [&](std::string document) { return document.replace(document.find("<Order>"), 7, schemaNamed); };
    std::string items;
    for (int i = 0; i < 80000; ++i)
        items += "<Item><Line><Product>SCREW</Product><Amount>1.25</Amount></Line></Item>\n";
    const std::string head = "<Head><Partner>AC01</Partner><Date>2024-01-15</Date></Head>\n";
    const std::string cannotBeWritten =
        "<Item><Line><Product>SCREW</Product><Amount>123456789</Amount></Line></Item>\n";
    const std::string notValid = "<Item a=\"1\"><Line><Product>SCREW</Product></Line></Item>\n";
    for (const std::string& body : {head + items + notValid, head + cannotBeWritten + items + notValid}) {
        const std::string document = named(order(body));
        ToskelRun run({named(readFile(fixture("order1.xml"))), document});
        fs::copy_file(sourceRoot() + "/tests/programs/Lirran/fixtures/Orders.xsd", run.dir() / "Orders.xsd");
        const RunResult file =
            runProgram(PROGRAM_NAME, {run.dir() / "in", run.dir() / "out.dat", run.dir() / "Orders.xml", "-v"});
        EXPECT_EQ(file.exitCode, 1);
        EXPECT_EQ(file.err.rfind("Validation Error\n\nReason : \n", 0), 0u) << file.err.substr(0, 300);
        const std::string before = document.substr(0, document.find("<Item a="));
        const auto line = 1 + std::count(before.begin(), before.end(), '\n');
        EXPECT_EQ(locationLines(file.err), std::vector<std::string>{"Location - " + (run.dir() / "in/doc2.xml") +
                                                                    ", line " + std::to_string(line)});
        EXPECT_EQ(file.out, "Processing document...\n" + (run.dir() / "in/doc1.xml") +
                                "\n1 Documents Processed\nAbnormal Termination\n");
        EXPECT_EQ(run.output(), kOrder1Records);

        const RunResult piped =
            runProgram(PROGRAM_NAME, {run.dir() / "in", "/dev/stdout", run.dir() / "Orders.xml", "-v"});
        EXPECT_EQ(piped.exitCode, 1);
        // Into the run's own standard output, the progress and closing lines go to
        // standard error, around the same report.
        EXPECT_EQ(piped.err, "Processing document...\n" + (run.dir() / "in/doc1.xml") + "\n" + file.err +
                                 "1 Documents Processed\nAbnormal Termination\n");
        EXPECT_EQ(piped.out, kOrder1Records) << "no record of the document not valid";
    }
}

}  // namespace

namespace {

// An attribute the run needs that the description lacks: the COM report as it was, and a
// Location line naming the input element, then the description's element, its line, and
// what to add.
TEST(Toskel, AMissingAttributeNamesItsElementAndTheFix) {
    // A product name longer than its six characters, and nothing said about cutting it.
    ToskelRun run(
        {order("<Head><Partner>AC01</Partner></Head><Item><Line><Product>WIDGETS</Product></Line></Item>")},
        descriptionText(
            {{"DataType=\"AN\" FillCharacter=\" \" Truncatable=\"true\"/>\n        <FieldDescription FieldNumber=\"2\"",
              "DataType=\"AN\" FillCharacter=\" \"/>\n        <FieldDescription FieldNumber=\"2\""}}));
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "COM Error\nCode = 80020005\nMessage = Type mismatch.\nSource = XML DOM\nDescription = Attribute "
              "Truncatable is missing on element <FieldDescription> (" +
                  (run.dir() / "Orders.xml") + " line 16)\nLocation - " + (run.dir() / "in/doc1.xml") +
                  ", line 2, element Product; " + (run.dir() / "Orders.xml") +
                  " line 16, <FieldDescription ElementName=\"Product\">: no Truncatable attribute; fix: add "
                  "Truncatable=\"true\" to it to cut a value too long for the field, or Truncatable=\"false\" to "
                  "refuse it with a message\n");
}

}  // namespace
