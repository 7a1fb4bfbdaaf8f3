// SPDX-License-Identifier: Apache-2.0
// Describe schema end to end, for a CSV, a flat and an X12 description: what the
// legacy-to-XML program writes from its input validates against the schema (with -v,
// the schema found beside the description), and a table of documents that must pass or
// fail it, as the XML-to-legacy program reads them with -v.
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

// FIXTURE_DIR has to be a string literal given to the compiler as a macro. The fixtures themselves
// are read or copied from there; what a test writes goes into its temporary directory.
std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }

// Replaces the one occurrence of `from` in `text` by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The first match is taken and a second is not looked for, so a caller gives enough text
    // around the change to make it unique. In kFlatDocument `<LineGroup>` occurs twice, which is
    // why a row there starts from `</Header><LineGroup>`.
    const std::size_t at = text.find(from);
    // A non-fatal check, since the fatal ones need a function that returns void. A missing `from`
    // fails the test and the text comes back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A copy of a fixture description with the schema Describe writes for it beside it, and
// the program that reads its documents back.
class Described {
public:
    // The checks in here are EXPECT because a constructor cannot hold ASSERT: when Describe fails,
    // the object still exists and the test goes on to report more failures. `dir_` is filled by
    // its own default constructor before this body runs, so its path can be used at once.
    Described(const std::string& description, std::string reader) : reader_(std::move(reader)) {
        description_ = dir_ / description;
        fs::copy_file(fixture(description), description_);
        // Orders.xml gives Orders.xsd in the same directory, the place where -v looks for it. With
        // another name or directory the runs with -v would not find the schema under test.
        schema_ = fs::path(description_).replace_extension(".xsd").string();
        const RunResult r = runProgram("Describe", {"schema", description_, schema_});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Schema written: " + schema_ + "\nNormal completion\n");
        // valid() hands this directory to the reader as TAVHOME, for the CSV and flat descriptions
        // as well as for X12. It holds a copy, so whatever a run does to the control file stays
        // out of the source tree.
        fs::create_directory(dir_ / "home");
        fs::copy_file(testing_support::sourceRoot() + "/examples/x12/EDIControl.xml", dir_ / "home/EDIControl.xml");
    }

    const std::string& description() const { return description_; }
    std::string schemaText() const { return readFile(schema_); }
    const TempDir& dir() const { return dir_; }

    // The legacy-to-XML program on `input` with -v, into a fresh directory.
    RunResult write(const std::string& program, const std::string& input) {
        // The number comes from the counter that valid() also raises, so the first call after
        // construction writes to out1. The flat and X12 tests read out1 by name and therefore must
        // call write() before any valid().
        const std::string legacy = dir_ / ("in" + std::to_string(++runs_));
        writeFile(legacy, input);
        const std::string out = dir_ / ("out" + std::to_string(runs_));
        fs::create_directory(out);
        // Vastrin takes the directory of its descriptions, as a prefix.
        const std::string description = program == "Vastrin" ? dir_ / "" : description_;
        // The result goes back unchecked: each test looks at the exit code itself and decides
        // whether it can go on.
        return runProgram(program, {legacy, out, description, "-v"});
    }

    // Whether the reading program finds `document` valid (-v); a valid one must also
    // convert.
    bool valid(const std::string& document) {
        // The reading programs take a directory of documents, so each document gets a directory of
        // its own. In a shared one, an invalid document of an earlier row would be read again and
        // spoil the later rows.
        const std::string in = dir_ / ("docs" + std::to_string(++runs_));
        fs::create_directory(in);
        writeFile(in + "/d.xml", document);
        RunOptions options;
        options.setEnv["TAVHOME"] = dir_ / "home";
        const RunResult r =
            runProgram(reader_, {in, dir_ / ("back" + std::to_string(runs_)), description_, "-v"}, options);
        // The verdict is taken from the message and not from the exit code. A reader that fails
        // for another reason falls through to the check below and fails the test, so a broken run
        // cannot pass for a document that was rightly refused.
        if (r.err.find("Validation Error") != std::string::npos) {
            EXPECT_EQ(r.exitCode, 1);
            return false;
        }
        // The document is printed with the error, because the label of the row does not show the
        // text that was really read.
        EXPECT_EQ(r.exitCode, 0) << r.err << document;
        return true;
    }

private:
    TempDir dir_;
    std::string reader_;
    std::string description_;
    std::string schema_;
    // Shared by write() and valid(), and raised before use, so that in, out, docs and back names
    // never repeat within one object.
    int runs_ = 0;
};

// One row of a table: a single change to a valid base document, and the verdict expected for it.
// An empty `from` stands for the base itself, which shows that the other rows fail because of
// their change and not because of the base.
struct DocumentCase {
    const char* label;
    std::string from;  // replaced in the base document
    std::string to;
    bool valid;
};

// replaced() works on a copy of the base, so the rows do not build on one another and can be
// reordered or removed freely. Every row starts the reading program once. The label is what tells
// a failing row from the others.
void expectCases(Described& described, const std::string& base, const std::vector<DocumentCase>& cases) {
    for (const DocumentCase& c : cases)
        EXPECT_EQ(described.valid(c.from.empty() ? base : replaced(base, c.from, c.to)), c.valid) << c.label;
}

// The same values as the first row of the CSV input in the test below, in their XML form: 1250 is
// 12.50 here, 20240115 is 2024-01-15, 01/22/2024 is 2024-01-22 and 0930 is 09:30:00. It has to be
// defined before kCsvDocument, which is built from it when the program starts: objects of one
// source file are initialized in the order of their definitions.
const std::string kCsvLine =
    "<Line><Item>W-1</Item><Amount>12.50</Amount><Rate>1.5E3</Rate><Shipped>2024-01-15</Shipped>"
    "<Due>2024-01-22</Due><At>09:30:00</At></Line>";
const std::string kCsvDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Orders xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"Orders.xsd\">" +
    kCsvLine + "</Orders>\n";

TEST(DescribeSchema, CsvDocumentsOfTheProgramsPassAndWrongOnesFail) {
    Described csv("Orders.xml", "Sember");
    // What Caddow writes from every kind of value passes.
    const RunResult written = csv.write(
        "Caddow",
        "W-1,1250,1.5E3,20240115,01/22/2024,0930\n LONGER THAN FOUR ,-5,-.5,,1/5/2024,\n,007,0.50,,,123045\n");
    // The exit code is the check here, as -v makes Caddow validate what it wrote. The second and
    // third rows of the input bring the harder values: blanks around a text, a negative amount, a
    // decimal without a leading digit, a date with one-digit month and day, leading zeros and
    // empty fields.
    EXPECT_EQ(written.exitCode, 0) << written.err;
    // The longest text that passes. The table uses it twice: alone, 1023 characters, valid, and
    // with one more x in front, 1024 characters, invalid.
    const std::string item1023(1023, 'x');
    // Amount and Rate differ on purpose: the exponent of 1.5E3 is right in Rate, while 1e5 is
    // refused in Amount, whose decimals are implied. Blanks may stand around a number but not
    // within it.
    expectCases(csv, kCsvDocument,
                {{"as Caddow writes it", "", "", true},
                 {"blanks around a number", "<Amount>12.50", "<Amount> 12.5 ", true},
                 {"a plus sign", "<Amount>12.50", "<Amount>+7", true},
                 {"a decimal with a negative exponent", "<Rate>1.5E3", "<Rate>-.5e-3", true},
                 {"a CSV text longer than its MaxLength (CSV has no field lengths)", "<Item>W-1",
                  "<Item>THIRTY CHARACTERS OF ITEM TEXT", true},
                 {"a text as long as the programs read", "<Item>W-1", "<Item>" + item1023, true},
                 {"values left out", "<Rate>1.5E3</Rate><Shipped>2024-01-15</Shipped>", "", true},
                 {"no rows", kCsvLine, "", true},
                 {"a longer text", "<Item>W-1", "<Item>x" + item1023, false},
                 {"an unknown element in a row", "<At>", "<Colour>red</Colour><At>", false},
                 {"an unknown element at the root", "</Orders>", "<Total>1</Total></Orders>", false},
                 {"elements out of order", "<Item>W-1</Item><Amount>12.50</Amount>",
                  "<Amount>12.50</Amount><Item>W-1</Item>", false},
                 {"a thousands separator", "<Amount>12.50", "<Amount>1,250.00", false},
                 {"two decimal points", "<Amount>12.50", "<Amount>12.5.0", false},
                 {"an exponent in an implied-decimal number", "<Amount>12.50", "<Amount>1e5", false},
                 {"a blank inside a number", "<Amount>12.50", "<Amount>12 50", false},
                 {"a sign alone", "<Amount>12.50", "<Amount>-", false},
                 {"letters in a decimal", "<Rate>1.5E3", "<Rate>abc", false},
                 {"a date of the wrong form", "<Shipped>2024-01-15", "<Shipped>2024-1-15", false},
                 {"a date in its legacy form", "<Due>2024-01-22", "<Due>01/22/2024", false},
                 {"a time without seconds", "<At>09:30:00", "<At>09:30", false}});
}

// Each record starts with a two-letter tag, and the fields follow without separators: HD, then
// A-1001, then 20240115; LI, then WIDGET padded to eight characters, then 0004. An LI record opens
// a LineGroup, and the NT after it belongs to that group. The amount 0001250 becomes 12.50.
const std::string kFlatInput = "HDA-100120240115\nLIWIDGET  0004\nNTGIFT WRAP\nLIBOLT    0010\nTT0001250\n";
// The schema location starts with ../ because valid() puts a document one level below the
// directory that holds the schema. Lirran writes the plain name, so the test swaps it back before
// it compares.
const std::string kFlatDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"../Invoices.xsd\"><Header><Number>A-1001</Number><Date>2024-01-15</Date>"
    "</Header><LineGroup><Line><Item>WIDGET</Item><Quantity>4</Quantity></Line><Note><Text>GIFT WRAP</Text></Note>"
    "</LineGroup><LineGroup><Line><Item>BOLT</Item><Quantity>10</Quantity></Line></LineGroup>"
    "<Total><Amount>12.50</Amount></Total></Invoice>\n";

TEST(DescribeSchema, FlatDocumentsOfTheProgramsPassAndWrongOnesFail) {
    Described flat("Invoices.xml", "Toskel");
    const RunResult written = flat.write("Lirran", kFlatInput);
    // Fatal, because the next check reads a file that a failed run may not have written.
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // The document Lirran wrote is the base of the table (it names the schema as
    // SchemaLocationURL says, which is found beside the description).
    EXPECT_EQ(readFile(flat.dir() / "out1/Invoice001.xml"),
              replaced(kFlatDocument, "\"../Invoices.xsd\"", "\"Invoices.xsd\""));
    // The rows on length rest on the widths in kFlatInput: the number A-1001 fills its six
    // characters, so A-10012 is refused, while WIDGET-LONGER is beyond the eight of Item and still
    // passes, since that field may be cut.
    expectCases(
        flat, kFlatDocument,
        {{"as Lirran writes it", "", "", true},
         {"a text that may be cut, longer than its field", "<Item>WIDGET", "<Item>WIDGET-LONGER", true},
         {"a group of its header alone", "<Note><Text>GIFT WRAP</Text></Note>", "", true},
         {"no groups", "<LineGroup><Line><Item>BOLT</Item><Quantity>10</Quantity></Line></LineGroup>", "", true},
         {"a text that may not be cut, longer than its field", "<Number>A-1001", "<Number>A-10012", false},
         {"a text without Truncatable, longer than its field", "<Text>GIFT WRAP", "<Text>GIFT WRAPPED", false},
         {"no header record", "<Header><Number>A-1001</Number><Date>2024-01-15</Date></Header>", "", false},
         {"a group without its header record", "<Line><Item>WIDGET</Item><Quantity>4</Quantity></Line>", "", false},
         {"a record before the group it comes after", "</Header><LineGroup>",
          "</Header><Total><Amount>1.00</Amount></Total><LineGroup>", false},
         {"a number with a letter", "<Quantity>4<", "<Quantity>4x<", false},
         {"a date with slashes", "<Date>2024-01-15", "<Date>2024/01/15", false},
         {"an unknown field element", "<Quantity>4</Quantity>", "<Quantity>4</Quantity><Price>1</Price>", false}});
}

// The blanks matter: the elements of an ISA segment have fixed widths, so ACME and BUYER are
// padded to 15 characters. The last two characters before the line feed set the component
// separator > and the segment terminator ~.
std::string isa() {
    return "ISA*00*          *00*          *ZZ*ACME           *ZZ*BUYER          "
           "*240314*0915*U*00401*000000001*0*T*>~\n";
}

// The 13 in SE counts the segments from ST to SE, both included, and has to follow when a segment
// is added or taken out. Empty elements are there on purpose (BEG02, BEG04, REF03): they leave no
// element in the document.
const std::string kX12Input =
    isa() +
    "GS*PO*ACME*BUYER*20240314*0915*1001*X*004010~\nST*850*0001~\nBEG*00**PO-1**20240314~\n"
    "REF*DP*118**19>EAST~\nDTM*002*20240320*0915~\nREF*IA*77~\nN1*ST*ACME DC~\nN3*1 MAIN ST~\nN1*BT*ACME~\n"
    "PO1*1*12*EA*4.75~\nPID*F****CLAMP~\nPO1*2*3*CA*21.4~\nCTT*2~\nSE*13*0001~\nGE*1*1001~\nIEA*1*000000001~\n";
// What kX12Input becomes, compared character by character. Each N1 opens an N1Loop and each PO1 a
// PO1Loop, the composite 19>EAST turns into REF04-01 and REF04-02, and 0915 into 09:15:00.
const std::string kX12Document =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TS850 xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"ACME-PO-850-004010.xsd\"><BEG><BEG01>00</BEG01><BEG03>PO-1</BEG03>"
    "<BEG05>2024-03-14</BEG05></BEG><REF><REF01>DP</REF01><REF02>118</REF02><REF04><REF04-01>19</REF04-01>"
    "<REF04-02>EAST</REF04-02></REF04></REF><DTM><DTM01>002</DTM01><DTM02>2024-03-20</DTM02><DTM03>09:15:00</DTM03>"
    "</DTM><REF><REF01>IA</REF01><REF02>77</REF02></REF><N1Loop><N1><N101>ST</N101><N102>ACME DC</N102></N1>"
    "<N3><N301>1 MAIN ST</N301></N3></N1Loop><N1Loop><N1><N101>BT</N101><N102>ACME</N102></N1></N1Loop>"
    "<PO1Loop><PO1><PO101>1</PO101><PO102>12</PO102><PO103>EA</PO103><PO104>4.75</PO104></PO1><PID><PID01>F</PID01>"
    "<PID05>CLAMP</PID05></PID></PO1Loop><PO1Loop><PO1><PO101>2</PO101><PO102>3</PO102><PO103>CA</PO103>"
    "<PO104>21.4</PO104></PO1></PO1Loop><CTT><CTT01>2</CTT01></CTT></TS850>\n";

TEST(DescribeSchema, X12DocumentsOfTheProgramsPassAndWrongOnesFail) {
    Described x12("ACME-PO-850-004010.xml", "Ostrel");
    // The REF at two optional places of the root: a repeated choice, said so.
    EXPECT_NE(x12.schemaText().find("cannot state deterministically"), std::string::npos);
    // The program name makes write() pass the directory of the description instead of its file, so
    // Vastrin has to find the description by its name, ACME-PO-850-004010.
    const RunResult written = x12.write("Vastrin", kX12Input);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // The directory ACMEPO joins the sender and the functional code of the GS segment.
    EXPECT_EQ(readFile(x12.dir() / "out1/ACMEPO/TS8500001.xml"), kX12Document);
    // The REF row marks where the schema is looser than the description: with the repeated choice,
    // one more REF before the DTM still passes. N301 and N102 show both sides of the length rule,
    // the first may be cut and the second may not.
    expectCases(
        x12, kX12Document,
        {{"as Vastrin writes it", "", "", true},
         {"a REF in the stretch of the other REF", "<DTM><DTM01>", "<REF><REF01>ZZ</REF01></REF><DTM><DTM01>", true},
         {"a text that may be cut, longer than its element", "<N301>1 MAIN ST", "<N301>1 MAIN STREET NORTH", true},
         {"a text that may not be cut, longer than its element", "<N102>ACME DC", "<N102>ACME DC WEST", false},
         {"a date of the wrong form", "<BEG05>2024-03-14", "<BEG05>2024-3-14", false},
         {"a decimal with a comma", "<PO104>4.75", "<PO104>4,75", false},
         {"a time without seconds", "<DTM03>09:15:00", "<DTM03>09:15", false},
         {"an unknown segment element", "<CTT>", "<ZZZ/><CTT>", false},
         {"an unknown component", "<REF04-02>EAST</REF04-02>", "<REF04-02>EAST</REF04-02><REF04-03>X</REF04-03>",
          false},
         {"a loop without its first segment", "<N1Loop><N1><N101>BT</N101><N102>ACME</N102></N1></N1Loop>",
          "<N1Loop><N3><N301>X</N301></N3></N1Loop>", false},
         {"a segment before the loops it comes after", "<PO1Loop><PO1><PO101>1",
          "<CTT><CTT01>1</CTT01></CTT><PO1Loop><PO1><PO101>1", false}});
}

}  // namespace
