// SPDX-License-Identifier: Apache-2.0
// Argument rules, help and usage texts shared by the six description-driven programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using testing_support::runProgram;

// Runs the six converter programs with wrong, missing or borderline arguments and compares exit
// code, standard output and standard error with expected text. The table kPrograms drives it all:
// the parameterised tests get one row at a time through GetParam, and a plain test loops over the
// rows itself. The paths passed are placeholders, so a run whose arguments are accepted still
// fails, with "Abnormal Termination" on standard output. That line, together with the absence of
// the usage text, is how the tests tell a run that started from one refused for its arguments.
struct Program {
    const char* name;
    const char* usage;
    bool directoryFirst;  // XML-to-legacy: the input directory is the first argument
    const char* descriptionStart;
};

// Test listings show the program's name, not a dump of its bytes.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// Row order matters: XmlToLegacyFrame takes the first three rows, so the programs with
// directoryFirst set must stay at the front. The usage strings are compared character for
// character, including the double space and the blank before the line end.
const Program kPrograms[] = {
    {"Ostrel", "Usage: Ostrel InputDirectory OutputFile.x12  FileDescriptionDocument.xml options \nor Ostrel -h\n",
     true, "\nConverts one or more input XML documents in the input\ndirectory to an X12 EDI interchange\n"},
    {"Sember", "Usage: Sember InputDirectory OutputFile.CSV  FileDescriptionDocument.xml options \nor Sember -h\n",
     true,
     "\nConverts one or more input XML documents in the input\ndirectory to an output comma separated value file\n"},
    {"Toskel", "Usage: Toskel InputDirectory OutputFile.dat  FileDescriptionDocument.xml options \nor Toskel -h\n",
     true, "\nConverts one or more input XML documents in the input\ndirectory to an output flat file\n"},
    {"Vastrin", "Usage: Vastrin InputFile.x12 OutputDirectory FileDescriptionDocumentPath options \nor Vastrin -h\n",
     false, "\nConverts an input X12 interchange into one or more output\nXML documents in the output directory\n"},
    {"Lirran", "Usage: Lirran InputFile.dat OutputDirectory FileDescriptionDocument.xml options \nor Lirran -h\n",
     false, "\nConverts an input flat file into one or more output\nXML documents in the output directory\n"},
    {"Caddow", "Usage: Caddow InputFile.CSV OutputDirectory FileDescriptionDocument.xml options \nor Caddow -h\n",
     false,
     "\nConverts an input comma separated value file into one\nor more output XML documents in the output directory\n"},
};

class FrameArguments : public testing::TestWithParam<Program> {};

TEST_P(FrameArguments, WrongCountsAndFormsGiveTheUsageText) {
    const Program& p = GetParam();
    // An accepted call has three paths followed by options. Here either the count is wrong or
    // something after the third path is no valid option, such as a bare "-", a "v" without its
    // dash, a job count of 0 or one with trailing letters.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-v"},
        {"a", "b"},
        {"a", "b", "c", "-x"},
        {"a", "b", "c", "v"},
        {"a", "b", "c", "-"},
        {"a", "b", "c", "-v", "-x"},
        {"a", "b", "c", "-v", "-v", "-v", "-v"},  // four options: seven arguments
        {"a", "b", "c", "-j"},                    // -j without its count
        {"a", "b", "c", "-j0"},
        {"a", "b", "c", "-v", "-j2x"},
    };
    for (const auto& args : cases) {
        auto r = runProgram(p.name, args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, p.usage) << args.size() << " arguments";
        EXPECT_EQ(r.err, "");
    }
}

TEST_P(FrameArguments, HelpAloneEndsWithTwoEmptyLinesAndAmongOptionsWithOne) {
    const Program& p = GetParam();
    auto alone = runProgram(p.name, {"-h"});
    EXPECT_EQ(alone.exitCode, 0);
    std::string usage = p.usage;
    usage.pop_back();  // the help text carries the usage without its line end
    // rfind with position 0 can match only at the start, so this is a prefix test. It is an ASSERT
    // because the substr below subtracts from the output's size, which would wrap around if the
    // output were very short.
    ASSERT_EQ(alone.out.rfind(usage + p.descriptionStart, 0), 0u) << alone.out;
    EXPECT_NE(alone.out.find("Options:\n  -v   "), std::string::npos);
    EXPECT_NE(alone.out.find("\n  -h   Display this message and exit with no action\n\n"), std::string::npos);
    const std::string tail = std::string("\n") + p.name + " \n";
    // The help must end with the program's name line and two more line ends. For Ostrel the tail
    // is 9 characters, so the last 11 are compared.
    EXPECT_EQ(alone.out.substr(alone.out.size() - tail.size() - 2), tail + "\n\n");

    // After -v, even with paths that name nothing, and with options after it unexamined.
    auto among = runProgram(p.name, {"/no/such/a", "/no/such/b", "/no/such/c", "-v", "-h", "-x"});
    EXPECT_EQ(among.exitCode, 0);
    // The two help texts differ by exactly one final line end. The -x after -h would bring the
    // usage text if it were examined.
    EXPECT_EQ(among.out, alone.out.substr(0, alone.out.size() - 1));
    // "-help" counts as "-h".
    EXPECT_EQ(runProgram(p.name, {"a", "b", "c", "-help"}).out, among.out);
}

TEST_P(FrameArguments, OptionsCountOnlyByTheirSecondCharacter) {
    const Program& p = GetParam();
    // -vx and -verbose are taken as -v: the run starts (and fails on the missing files).
    for (const char* option : {"-vx", "-verbose"}) {
        auto r = runProgram(p.name, {"/no/such/a", "/no/such/b", "/no/such/c", option});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Abnormal Termination\n"), std::string::npos) << r.out;
    }
}

// -jN is an option of all six and makes room for itself beside three others.
TEST_P(FrameArguments, AJobCountFitsBesideThreeOtherOptions) {
    const Program& p = GetParam();
    // The last set makes eight arguments: three paths, three -v and two job counts. Four -v make
    // only seven and are refused, so the limit applies to the options other than -j.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-j4"}, {"-v", "-v", "-v", "-j2"}, {"-j1", "-v", "-j9999", "-v", "-v"}}) {
        std::vector<std::string> args = {"/no/such/a", "/no/such/b", "/no/such/c"};
        args.insert(args.end(), options.begin(), options.end());
        auto r = runProgram(p.name, args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Abnormal Termination\n"), std::string::npos) << r.out;
    }
}

TEST_P(FrameArguments, TheDirectoryArgumentHoldsAtMost126Characters) {
    const Program& p = GetParam();
    // Puts the directory under test where this program expects it, first or second, and fills the
    // other places with paths that name nothing.
    auto argsWith = [&](const std::string& dir) {
        return p.directoryFirst ? std::vector<std::string>{dir, "/no/such/out", "/no/such/d.xml"}
                                : std::vector<std::string>{"/no/such/in", dir, "/no/such/d.xml"};
    };
    // The slash and 126 letters make 127 characters, one over the limit. The program stops before
    // printing anything on standard output.
    auto tooLong = runProgram(p.name, argsWith("/" + std::string(126, 'd')));
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_EQ(tooLong.err, "Error - Buffer overflow in main\n");
    EXPECT_EQ(tooLong.out, "");

    // The slash and 125 letters make 126 characters, the longest accepted. The run goes on and
    // fails later, so only the overflow message is ruled out on standard error.
    auto fits = runProgram(p.name, argsWith("/" + std::string(125, 'd')));
    EXPECT_EQ(fits.exitCode, 1);
    EXPECT_EQ(fits.err.find("Buffer overflow in main"), std::string::npos);
    EXPECT_NE(fits.out.find("Abnormal Termination\n"), std::string::npos);
}

// Vastrin's -t, -k and -999 are no options of the other programs, and make no room there.
TEST(FrameArgumentsOfOthers, OnlyVastrinTakesTheX12Options) {
    for (const Program& p : kPrograms) {
        if (std::string(p.name) == "Vastrin") continue;  // its own tests cover its options
        SCOPED_TRACE(p.name);
        // The first three lists have an allowed count, so the option itself is what gets refused.
        // The last adds -t to three -v, making seven arguments.
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"a", "b", "c", "-t"},
                                                   {"a", "b", "c", "-k"},
                                                   {"a", "b", "c", "-999"},
                                                   {"a", "b", "c", "-v", "-v", "-v", "-t"}}) {
            auto r = runProgram(p.name, args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, p.usage);
        }
    }
}

// A fixture of its own, so that its tests can be instantiated for a part of the table only.
class XmlToLegacyFrame : public testing::TestWithParam<Program> {};

TEST_P(XmlToLegacyFrame, PrintsTheDocumentCountAfterAFailure) {
    const Program& p = GetParam();
    auto r = runProgram(p.name, {"/no/such/in", "/no/such/dir/out", "/no/such/d.xml"});
    EXPECT_EQ(r.exitCode, 1);
    std::string closing = "0 Documents Processed\nAbnormal Termination\n";
    // Guards the subtraction below: with shorter output the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(r.out.size(), closing.size());
    EXPECT_EQ(r.out.substr(r.out.size() - closing.size()), closing) << r.out;
}

// Ends each test's name with the program's name instead of an index. GoogleTest needs these names
// to be unique and free of blanks and punctuation.
std::string nameOf(const testing::TestParamInfo<Program>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(SixPrograms, FrameArguments, testing::ValuesIn(kPrograms), nameOf);
// The end pointer is exclusive, so this covers rows 0 to 2: Ostrel, Sember and Toskel.
INSTANTIATE_TEST_SUITE_P(ThreePrograms, XmlToLegacyFrame, testing::ValuesIn(kPrograms, kPrograms + 3), nameOf);

}  // namespace
