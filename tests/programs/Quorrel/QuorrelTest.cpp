// SPDX-License-Identifier: Apache-2.0
// Quorrel end to end: CSV file to Row/Column XML document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::writeFile;

// Runs the program with chosen arguments and environment, then checks exit codes, both output
// streams and the files left behind. The first tests pin the order in which a command line is
// judged: TAVSCHEMAS, then help and the form of the arguments, then clashing options, and only
// then the input file. The later ones cover conversion, validation and the rule that a failed run
// leaves the output path as it was. Runs go through quorrel() unless a test needs settings of its
// own.
const std::string kFixtures = FIXTURE_DIR;
const std::string kUsage = "Usage: Quorrel InputFile.CSV OutputFile.XML options or Quorrel -h\n";
const std::string kHelp =
    "Converts an input comma separated value file  \n"
    "into an output XML document in Row/ColumnXX format. \n"
    "\n"
    "Arguments:\n"
    "  InputFile.CSV    Input CSV file\n"
    "  OutputFile.XML   Output XML instance document\n"
    "\n"
    "Options:\n"
    "  -v     Validate instance document\n"
    "  -sName Use Name instead of default schema file\n"
    "  -o     Omit schema declaration from instance document\n"
    "  -h     Display this message and exit with no action\n"
    "\n";
// After the copyright and author lines (each with its line end): an empty line, four
// empty lines, and the line end added when the text is printed.
const std::string kHelpEnd = "\n\n\n\n\n\n";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Runs Quorrel with TAVSCHEMAS set to `schemas` and the C locale (ISO-8859-1).
RunResult quorrel(const std::vector<std::string>& args, const std::string& schemas = "/schemas/",
                  const std::string& locale = "C") {
    // TAVSCHEMAS is given with its closing slash throughout, since the schema location is expected
    // as its value followed directly by the file name.
    RunOptions options;
    options.setEnv["TAVSCHEMAS"] = schemas;
    // LC_ALL outranks LC_CTYPE and LANG, so the locale of the shell that starts the tests cannot
    // change how the input bytes are read.
    options.setEnv["LC_ALL"] = locale;
    return runProgram(PROGRAM_NAME, args, options);
}

// Checks that the help text is `out`, preceded by `before`.
void expectHelp(const std::string& out, const std::string& before) {
    // The lengths below are unsigned: with a shorter text the subtractions would wrap round and
    // substr would throw. ASSERT leaves only this helper, not the calling test.
    ASSERT_GE(out.size(), before.size() + kHelp.size() + kHelpEnd.size()) << out;
    EXPECT_EQ(out.substr(0, before.size() + kHelp.size()), before + kHelp);
    EXPECT_EQ(out.substr(out.size() - kHelpEnd.size()), kHelpEnd);
    // Exactly two lines (copyright and author) between the fixed parts.
    std::string middle =
        out.substr(before.size() + kHelp.size(), out.size() - before.size() - kHelp.size() - kHelpEnd.size());
    // Has to be an ASSERT: two line ends prove that the text is not empty, and back() on an empty
    // string is undefined.
    ASSERT_EQ(std::count(middle.begin(), middle.end(), '\n'), 2) << middle;
    EXPECT_EQ(middle.back(), '\n');
    EXPECT_NE(middle.find("Copyright"), std::string::npos);
}

// The variable is checked before the arguments are counted or read, so even -h and an empty
// command line give this error and not their usual text.
TEST(QuorrelArguments, WithoutTavschemasEveryCommandLineFails) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-h"}, {"a"}, {"a", "b"}, {"a", "b", "-h"}, {"a", "b", "-o", "-v"}, {kFixtures + "/sample.csv", "x.xml"}};
    TempDir dir;
    for (const auto& args : cases) {
        RunOptions options;
        options.unsetEnv.push_back("TAVSCHEMAS");
        // "a", "b" and "x.xml" are relative paths. Running inside the empty directory means that
        // any file created under those names would be caught by the is_empty check at the end.
        options.workingDirectory = dir.path().string();
        RunResult r = runProgram(PROGRAM_NAME, args, options);
        EXPECT_EQ(r.exitCode, 1) << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error - TAVSCHEMAS not set\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// -h as the only argument prints the usage line and an empty line before the help; after two file
// names it prints the help alone. Both exit with 0 and write nothing to standard error.
TEST(QuorrelArguments, HelpAloneHasTheUsageLineFirstAndAmongOptionsNot) {
    RunResult alone = quorrel({"-h"});
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(alone.err, "");
    expectHelp(alone.out, kUsage + "\n");

    // -h among the options ends the run at once, whatever came before or follows,
    // -o with -v included, and with paths that name nothing.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/no/such.csv", "/no/such.xml", "-h"},
          std::vector<std::string>{"/no/such.csv", "/no/such.xml", "-o", "-v", "-h"},
          std::vector<std::string>{"/no/such.csv", "/no/such.xml", "-v", "-help", "-x"}}) {
        RunResult among = quorrel(args);
        EXPECT_EQ(among.exitCode, 0);
        EXPECT_EQ(among.err, "");
        expectHelp(among.out, "");
        // The two texts may differ only in the usage line and the one line end after it, hence
        // size() + 1. In the last command line -help counts as -h, and the unknown -x after it is
        // not reached.
        EXPECT_EQ(among.out, alone.out.substr(kUsage.size() + 1));
    }
}

TEST(QuorrelArguments, WrongCountsAndFormsGiveTheUsageLine) {
    // Covers too few arguments, an option where a file name belongs, an option without its dash, a
    // dash or an empty string alone, and an unknown letter, also behind a valid one. In the last
    // case each option is valid by itself, so what fails is the number of arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"only.csv"},
        {"-v"},
        {"a", "b", "v"},
        {"a", "b", "-x"},
        {"a", "b", "-"},
        {"a", "b", ""},
        {"a", "b", "-v", "-q"},
        {"a", "b", "-v", "-v", "-v", "-v", "-v"},  // seven arguments
    };
    for (const auto& args : cases) {
        RunResult r = quorrel(args);
        EXPECT_EQ(r.exitCode, 1) << args.size();
        // The usage line goes to standard output although the run fails; standard error stays
        // empty.
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.err, "");
    }
}

TEST(QuorrelArguments, OmitAndValidateTogetherAreRejectedBeforeTheInputIsOpened) {
    // Both orders are tried, and also long spellings: an option is known by its first letter, so
    // -verify acts as -v and -omit as -o.
    for (const auto& options : {std::vector<std::string>{"-o", "-v"}, std::vector<std::string>{"-verify", "-omit"}}) {
        // Neither path exists. If the input were opened first, the message would be about the
        // missing file and not about the options.
        std::vector<std::string> args = {"/no/such.csv", "/no/such.xml"};
        args.insert(args.end(), options.begin(), options.end());
        RunResult r = quorrel(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "-o and -v Options are not compatible\n");
    }
}

// The output must not be created before the input has been opened, so the directory has to be
// empty afterwards.
TEST(QuorrelConversion, MissingInputFileCreatesNothing) {
    TempDir dir;
    RunResult r = quorrel({dir / "missing.csv", dir / "out.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Failure in opening input file " + (dir / "missing.csv") + "\nAbnormal Termination\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // A directory is no input file either.
    RunResult d = quorrel({dir.path().string(), dir / "out.xml"});
    EXPECT_EQ(d.exitCode, 1);
    EXPECT_EQ(d.err, "Failure in opening input file " + dir.path().string() +
                         "\nLocation - argument 1 (InputFile.CSV), " + dir.path().string() +
                         ", is a directory\nAbnormal Termination\n");
}

// An empty file is valid input: no records, exit code 0 and a self-closing root. It differs from
// an empty line, which counts as a record. The schema location is TAVSCHEMAS plus the default name
// CSVFile.xsd.
TEST(QuorrelConversion, EmptyFileGivesARootWithoutRowsAndTheSchemaReference) {
    TempDir dir;
    writeFile(dir / "empty.csv", "");
    RunResult r = quorrel({dir / "empty.csv", dir / "out.xml"}, "/opt/schemas/");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Number of CSV rows read: 0\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir / "out.xml"), kDeclaration +
                                             "<CSVFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                             "xsi:noNamespaceSchemaLocation=\"/opt/schemas/CSVFile.xsd\"/>\n");
}

// Both inputs are compared with the same expected file, so the kind of line end must leave no
// trace in the document.
TEST(QuorrelConversion, SampleGivesTheExpectedDocumentWithLfAndCrLfLines) {
    TempDir dir;
    const std::string expected = readFile(kFixtures + "/sample.xml");
    for (const char* input : {"sample.csv", "sample_crlf.csv"}) {
        RunResult r = quorrel({kFixtures + "/" + input, dir / "out.xml", "-o"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Number of CSV rows read: 8\n");
        EXPECT_EQ(readFile(dir / "out.xml"), expected) << input;
    }
    // The fixture holds what the rules give: spot checks of the departures from naive CSV.
    EXPECT_NE(expected.find("<Column02>Smith, John</Column02><Column03>said \"hi\"</Column03>"), std::string::npos);
    // An empty field writes no element but still uses up its number: Column01 is followed by
    // Column03. A single space is a value and is kept, and a record with no values still gives an
    // empty Row.
    EXPECT_NE(expected.find("<Row><Column01>2</Column01><Column03> </Column03></Row><Row/>"), std::string::npos);
    // Column numbers are padded to two digits, so 9 becomes Column09 and 10 needs no padding.
    EXPECT_NE(expected.find("<Column09>ninth</Column09><Column10>tenth</Column10></Row>"), std::string::npos);
    EXPECT_NE(expected.find("<Row><Column01>\"</Column01><Column02>\"\"</Column02></Row></CSVFile>"),
              std::string::npos);
}

TEST(QuorrelConversion, SpreadsheetFilesKeepTheirValues) {
    // A byte-order mark, quoted values over line ends, lines ended by a carriage return
    // alone, and quotes inside unquoted values, as spreadsheets and older systems write.
    TempDir dir;
    // The mark is a literal of its own because a hex escape takes in every hex digit that follows:
    // joined to the next literal, \xBF would swallow the A. The records are A and 12" pipe, ended
    // by CR; the quoted text with 5 and 6, ended by CR LF; the quoted x and y, ended by CR; and
    // 37.8"N, ended by the end of the file. That makes 4.
    writeFile(dir / "in.csv",
              "\xEF\xBB\xBF"
              "A,12\" pipe\r\"Once upon\na time\",5,6\r\n\"x\r\ny\"\r37.8\"N");
    RunResult r = quorrel({dir / "in.csv", dir / "out.xml", "-o"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Number of CSV rows read: 4\n");
    // The CR inside the quoted value is written as &#13; because an XML parser turns a literal CR
    // LF into LF, and the value would come back changed. The mark does not become part of the
    // first value.
    EXPECT_EQ(readFile(dir / "out.xml"),
              kDeclaration +
                  "<CSVFile><Row><Column01>A</Column01><Column02>12\" pipe</Column02></Row>"
                  "<Row><Column01>Once upon\na time</Column01><Column02>5</Column02><Column03>6</Column03></Row>"
                  "<Row><Column01>x&#13;\ny</Column01></Row><Row><Column01>37.8\"N</Column01></Row></CSVFile>\n");
}

TEST(QuorrelConversion, InputEndingInsideQuotesFailsWithoutOutput) {
    TempDir dir;
    // The quote opened in record 2 is never closed, so the following line belongs to the value and
    // the end of the file comes too early. The message points to the start of the record, not to
    // the quote: "id,text" and CR LF take 7 + 2 = 9 bytes.
    writeFile(dir / "in.csv", "id,text\r\n1,\"open\r\n2,more\r\n");
    RunResult r = quorrel({dir / "in.csv", dir / "out.xml", "-o"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error - The input ends inside a quoted value\nLocation - " + (dir / "in.csv") +
                         ", record 2 at byte offset 9\nAbnormal Termination\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xml"));
}

// The location is "dir/" plus the name given with -s. The last -s wins, an -s without a name
// leaves the directory alone, and -o drops the attributes even when an -s was given.
TEST(QuorrelConversion, SchemaOptionsSetTheLocation) {
    TempDir dir;
    writeFile(dir / "in.csv", "a\n");
    struct Case {
        std::vector<std::string> options;
        std::string root;
    };
    const std::string ns = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    const Case cases[] = {
        {{}, "<CSVFile " + ns + " xsi:noNamespaceSchemaLocation=\"dir/CSVFile.xsd\">"},
        {{"-sOther.xsd"}, "<CSVFile " + ns + " xsi:noNamespaceSchemaLocation=\"dir/Other.xsd\">"},
        {{"-sFirst.xsd", "-sSecond.xsd"}, "<CSVFile " + ns + " xsi:noNamespaceSchemaLocation=\"dir/Second.xsd\">"},
        {{"-s"}, "<CSVFile " + ns + " xsi:noNamespaceSchemaLocation=\"dir/\">"},
        {{"-o"}, "<CSVFile>"},
        {{"-sOther.xsd", "-o"}, "<CSVFile>"},
        {{"-omit"}, "<CSVFile>"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {dir / "in.csv", dir / "out.xml"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = quorrel(args, "dir/");
        // The cases share one out.xml. Stopping here keeps a failed run from being compared with
        // the document of the case before it.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir / "out.xml"), kDeclaration + c.root + "<Row><Column01>a</Column01></Row></CSVFile>\n");
    }
}

// Checks that nothing is cut off at two-digit column numbers or at long values. Column numbers
// simply grow to three digits, so Column99 is followed by Column100.
TEST(QuorrelConversion, ColumnsAbove99AndLongLinesAreKept) {
    TempDir dir;
    std::string wide;
    for (int i = 1; i <= 120; ++i) {
        if (i > 1) wide += ',';
        wide += std::to_string(i);
    }
    std::string longField(5000, 'x');
    // Record 1 holds the numbers 1 to 120, record 2 a single quoted value of 5000 characters.
    writeFile(dir / "in.csv", wide + "\n\"" + longField + "\"\n");
    // Validated against the shipped schema: the wide row passes as well.
    RunResult r = quorrel({dir / "in.csv", dir / "out.xml", "-v"}, sourceRoot() + "/schemas/");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Number of CSV rows read: 2\n");
    std::string xml = readFile(dir / "out.xml");
    EXPECT_NE(xml.find("<Column99>99</Column99><Column100>100</Column100>"), std::string::npos);
    EXPECT_NE(xml.find("<Column120>120</Column120></Row><Row><Column01>" + longField + "</Column01></Row>"),
              std::string::npos);
}

// Strict.xsd turns down the second column, so the two-field record fails while the one-column file
// further down passes.
TEST(QuorrelConversion, ValidationFailureLeavesNoOutputAndAnExistingOneUnchanged) {
    TempDir dir;
    writeFile(dir / "in.csv", "a,b\n");
    RunResult r = quorrel({dir / "in.csv", dir / "out.xml", "-v", "-sStrict.xsd"}, kFixtures + "/");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    // The details after it come from the validator and are checked only for the parts that matter.
    EXPECT_EQ(r.err.rfind("Validation Error\n\nReason : \n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Column02"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nPosition in file = "), std::string::npos);
    // 22 is the length of the expected ending: 20 characters and the line ends on both sides.
    EXPECT_EQ(r.err.substr(r.err.size() - 22), "\nAbnormal Termination\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xml"));

    // The same failing run again, now with a file already at the output path, which has to survive
    // unchanged.
    writeFile(dir / "out.xml", "previous");
    EXPECT_EQ(quorrel({dir / "in.csv", dir / "out.xml", "-v", "-sStrict.xsd"}, kFixtures + "/").exitCode, 1);
    EXPECT_EQ(readFile(dir / "out.xml"), "previous");

    // The same schema accepts a one-column file.
    writeFile(dir / "one.csv", "a\n\nb\n");
    RunResult ok = quorrel({dir / "one.csv", dir / "out.xml", "-v", "-sStrict.xsd"}, kFixtures + "/");
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, "Number of CSV rows read: 3\n");
}

TEST(QuorrelConversion, MissingSchemaWithValidateIsAValidationError) {
    TempDir dir;
    writeFile(dir / "in.csv", "a\n");
    // The directory none/ does not exist, so the schema cannot be loaded. That is reported in the
    // same form as a document that breaks its schema, not as a COM Error.
    RunResult r = quorrel({dir / "in.csv", dir / "out.xml", "-v"}, dir / "none/");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Validation Error\n", 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xml"));
}

TEST(QuorrelConversion, CodePageBytesBecomeUtf8AndUnconvertibleTextFailsWithoutOutput) {
    TempDir dir;
    // Read as ISO-8859-1, E9 becomes C3 A9 and FF becomes C3 BF. As UTF-8 the same bytes are
    // invalid: E9 needs continuation bytes but a comma follows, and FF never occurs.
    writeFile(dir / "in.csv", "caf\xE9,\xFF\n");
    RunResult latin = quorrel({dir / "in.csv", dir / "out.xml", "-o"}, "/", "C");
    ASSERT_EQ(latin.exitCode, 0) << latin.err;
    EXPECT_NE(readFile(dir / "out.xml").find("<Column01>caf\xC3\xA9</Column01><Column02>\xC3\xBF</Column02>"),
              std::string::npos);

    // The first run's document has to go: a failed run leaves an existing file alone, so the check
    // for no output below would otherwise find the old one.
    std::filesystem::remove(dir / "out.xml");
    RunResult utf8 = quorrel({dir / "in.csv", dir / "out.xml", "-o"}, "/", "C.UTF-8");
    EXPECT_EQ(utf8.exitCode, 1);
    EXPECT_EQ(utf8.out, "");
    EXPECT_EQ(utf8.err.rfind("COM Error\nCode = 80070459\n", 0), 0u) << utf8.err;
    EXPECT_EQ(utf8.err.substr(utf8.err.size() - 22), "\nAbnormal Termination\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xml"));

    // A control character XML cannot carry.
    writeFile(dir / "ctl.csv", "ok\nbad\x01\n");
    RunResult ctl = quorrel({dir / "ctl.csv", dir / "out.xml", "-o"});
    EXPECT_EQ(ctl.exitCode, 1);
    EXPECT_EQ(ctl.err.rfind("COM Error\n", 0), 0u) << ctl.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xml"));
}

TEST(QuorrelConversion, AFailedSaveIsAComError) {
    TempDir dir;
    writeFile(dir / "in.csv", "a\n");
    // The directory missing/ is not there and is not created for the caller; the message names the
    // full output path.
    RunResult r = quorrel({dir / "in.csv", dir / "missing/out.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("COM Error\nCode = ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nDescription = Cannot save to " + (dir / "missing/out.xml")), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - 22), "\nAbnormal Termination\n");

    // A full device is written in place and fails; it is not replaced by a file.
    if (std::filesystem::is_character_file("/dev/full")) {
        RunResult full = quorrel({dir / "in.csv", "/dev/full"});
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.out, "");
        EXPECT_EQ(full.err.rfind("COM Error\nCode = 8007001d\n", 0), 0u) << full.err;
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

}  // namespace

namespace {

// Opening the output for writing would empty the file before it was read, so the run has to notice
// that both paths name one file and stop with the content intact.
TEST(QuorrelConversion, TheOutputIsNeverTheInput) {
    TempDir dir;
    writeFile(dir / "in.csv", "a,b\n");
    RunResult r = quorrel({dir / "in.csv", dir / "in.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error - The output file " + (dir / "in.csv") +
                         " is the input file; it is not written over\nAbnormal Termination\n");
    EXPECT_EQ(readFile(dir / "in.csv"), "a,b\n");
}

// A file that fails near its end, after megabytes of its document were written: nothing
// under the output path and no temporary file beside it; a file there before stays.
TEST(QuorrelConversion, AFailureNearTheEndLeavesNoOutputAndNoTemporaryFile) {
    std::string csv;
    // Each row takes 18 bytes besides its number, so the 100000 rows come to about 2.3 MB of CSV,
    // and the tags make the document larger still. Only the last record holds the character that
    // XML cannot carry.
    for (int i = 0; i < 100000; ++i) csv += std::to_string(i) + ",some text,\"a, b\"\n";
    csv += "bad\x01\n";
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        TempDir dir;
        writeFile(dir / "in.csv", csv);
        if (existing) writeFile(dir / "out.xml", "previous");
        RunResult r = quorrel({dir / "in.csv", dir / "out.xml", "-o"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind("COM Error\n", 0), 0u) << r.err;
        std::vector<std::string> entries;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            entries.push_back(e.path().filename().string());
        // directory_iterator gives the entries in no fixed order, so they are sorted before the
        // comparison. Comparing the full list catches a leftover temporary file whatever its name.
        std::sort(entries.begin(), entries.end());
        const std::vector<std::string> expected =
            existing ? std::vector<std::string>{"in.csv", "out.xml"} : std::vector<std::string>{"in.csv"};
        EXPECT_EQ(entries, expected);
        if (existing) {
            EXPECT_EQ(readFile(dir / "out.xml"), "previous");
        }
    }
}

namespace {

// The run's own standard output as the output file is written through, never renamed
// over or emptied, and the count line goes to standard error.
TEST(QuorrelConversion, TheOwnStandardOutputIsWrittenThroughWithTheCountOnStandardError) {
    TempDir dir;
    writeFile(dir / "in.csv", "a,b\n");
    const std::string document =
        kDeclaration + "<CSVFile><Row><Column01>a</Column01><Column02>b</Column02></Row></CSVFile>\n";
    RunOptions options;
    options.setEnv["TAVSCHEMAS"] = "/schemas/";
    for (const testing_support::StandardOutput kind : testing_support::kEveryStandardOutput) {
        // describe is found through the namespace of its argument's type, so it needs no using
        // declaration.
        SCOPED_TRACE(describe(kind));
        RunResult r = testing_support::runWithStandardOutput(PROGRAM_NAME, {dir / "in.csv", "/dev/stdout", "-o"}, kind,
                                                             dir / "log.txt", options);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The stream must hold the document and nothing else. The count line, which other runs
        // print on standard output, would stand after the root element and make the text
        // ill-formed as XML.
        EXPECT_EQ(r.out, document);
        EXPECT_EQ(r.err, "Number of CSV rows read: 1\n");
    }
}

// A device or pipe is written from a temporary file in the temporary directory: when it
// cannot be made there, the message names that directory and why.
TEST(QuorrelConversion, NoTemporaryFileNamesTheTemporaryDirectory) {
    TempDir dir;
    writeFile(dir / "in.csv", "a\n");
    writeFile(dir / "plain", "");
    const std::vector<std::pair<std::string, std::string>> cases = {{dir / "missing", "No such file or directory"},
                                                                    {dir / "plain", "Not a directory"}};
    for (const auto& [tmpdir, reason] : cases) {
        // Even /dev/null, where the document would be thrown away, reports the failure and does
        // not pass for a success.
        for (const std::string output : {"/dev/stdout", "/dev/null"}) {
            RunOptions options;
            options.setEnv["TAVSCHEMAS"] = "/schemas/";
            options.setEnv["TMPDIR"] = tmpdir;
            RunResult r = runProgram(PROGRAM_NAME, {dir / "in.csv", output}, options);
            EXPECT_EQ(r.exitCode, 1);
            // With /dev/stdout as the output, an empty stream shows that the failure came before
            // any part of the document was written.
            EXPECT_EQ(r.out, "") << "no document into standard output";
            EXPECT_EQ(r.err,
                      "COM Error\nCode = 80004005\nMessage = Unspecified error\nSource = XML DOM\n"
                      "Description = Cannot save to " +
                          output + ": no temporary file can be made in the directory " + tmpdir +
                          " (TMPDIR): " + reason + "\nAbnormal Termination\n");
        }
    }
}

}  // namespace

}  // namespace
