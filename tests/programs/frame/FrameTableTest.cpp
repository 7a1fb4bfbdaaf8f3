// SPDX-License-Identifier: Apache-2.0
// The frame driven by a table of its own: what it prints for each kind of failure, and
// the closing lines of each kind of program.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "failure/ComError.h"
#include "failure/Failure.h"
#include "frame/Frame.h"
#include "io/Paths.h"

namespace {

// What the conversion of the test table does, chosen by the test.
void (*g_action)(long& count) = nullptr;
// Forwards to `g_action`, which starts null, so a test has to set it before `runProgram` gets as
// far as the conversion. `runWith` does that itself; `runWithOptions` leaves it to its caller.
void testRun(const ProgramArguments&, long& count) { g_action(count); }

// Each row gives a code, its message, the index of the argument to append (from 0, after the
// program name) and whether that argument is a directory. With the arguments `in out
// description.xml`, code 7 takes index 1 and prints `out`, while code 8 takes index 0 and prints
// `in/`. Code 5 has no message and index -1, so just the failure's own lines appear.
constexpr FailureMeaning kMeanings[] = {
    {7, "Failure in opening output file ", 1, false},
    {8, "Failure in opening input directory ", 0, true},
    {5, nullptr, -1, false},
};

// Built anew on each call and returned by value, so a test can change fields of its copy without
// touching another test. It asks for three positional arguments and allows six in all, and `v` is
// its one option letter.
ProgramTable table(Closing closing) {
    return ProgramTable{"Tester",
                        "Usage: Tester a b c",
                        "\ndescription\n",
                        HelpLayout::DescriptionDriven,
                        3,
                        6,
                        "v",
                        "",
                        "",
                        "",
                        -1,
                        nullptr,
                        "",
                        kMeanings,
                        closing,
                        "Rows: ",
                        testRun};
}

// The two streams are kept apart because the tests check which one a line goes to, not just its
// text.
struct Output {
    int status;
    std::string out;
    std::string err;
};

// The frame on `table` with the three arguments and `options`.
Output runWithOptions(const ProgramTable& table, std::vector<std::string> options) {
    // The words go in at the front before any pointer is taken: inserting moves the strings, which
    // would leave earlier `data()` pointers dangling.
    options.insert(options.begin(), {"Tester", "in", "out", "description.xml"});
    std::vector<char*> argv;
    for (std::string& w : options) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runProgram(table, static_cast<int>(argv.size()), argv.data());
    // Fetching the captured text also ends the capture, so both streams are restored before any
    // expectation reports. Braced initialisers are evaluated left to right, in the order of the
    // fields.
    Output output{status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return output;
}

// Sets the global action and runs with the three positional arguments alone. The temporary table
// lives until `runProgram` has returned.
Output runWith(Closing closing, void (*action)(long&)) {
    g_action = action;
    std::vector<std::string> words = {"Tester", "in", "out", "description.xml"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runProgram(table(closing), static_cast<int>(argv.size()), argv.data());
    Output output{status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return output;
}

TEST(FrameTable, EachKindOfFailureEndsWithStatusOneAndItsMessages) {
    struct Case {
        const char* what;
        void (*action)(long&);
        std::string err;
    };
    // The actions capture nothing, which is what lets them convert to plain function pointers.
    // Code 65 has no row in `kMeanings`, so it is shown as the character with that value, `A`.
    const std::vector<Case> cases = {
        {"a failure's own lines", [](long&) { throw Failure("Error - first").err("second"); },
         "Error - first\nsecond\n"},
        {"a code with a message and the argument", [](long&) { failWithCode(7); },
         "Failure in opening output file out\n"},
        {"a directory argument gets its separator", [](long&) { failWithCode(8); },
         "Failure in opening input directory in/\n"},
        {"a code whose lines said it", [](long&) { throw Failure("Error - said", 5); }, "Error - said\n"},
        {"a code the table does not know: one raw byte", [](long&) { failWithCode(65); },
         "Unexpected char exception A\n"},
        {"a COM error without error information", [](long&) { throw ComError(status::kInvalidPointer); },
         "COM Error\nCode = 80004003\nMessage = Invalid pointer\n"},
        {"a COM error with a location",
         [](long&) {
             // The location is added after construction, as a caller further out would do while
             // the error passes through, and it prints after the source and description.
             ComError error(status::kTypeMismatch, "XML DOM", "Attribute A is missing");
             error.locate("in.xml, line 3");
             throw error;
         },
         "COM Error\nCode = 80020005\nMessage = Type mismatch.\nSource = XML DOM\nDescription = Attribute A is "
         "missing\nLocation - in.xml, line 3\n"},
        {"anything else", [](long&) { throw std::runtime_error("disk on fire"); }, "Error - disk on fire\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Output output = runWith(Closing::Completion, c.action);
        // The status is 1 whatever the code: 7, 8, 5 and 65 all end alike, so the code shows in
        // the messages alone.
        EXPECT_EQ(output.status, 1);
        EXPECT_EQ(output.err, c.err);
        EXPECT_EQ(output.out, "Abnormal Termination\n");
    }
}

TEST(FrameTable, ClosingLinesOfEachKindOfProgram) {
    // The count is set before the failure, so the frame still has 2 to report when the conversion
    // does not return.
    const auto twoThenFail = [](long& count) {
        count = 2;
        fail("Error - third");
    };
    const auto twoDone = [](long& count) { count = 2; };

    // With `DocumentCount` the count line is printed after a failure too, ahead of the termination
    // line.
    Output counted = runWith(Closing::DocumentCount, twoThenFail);
    EXPECT_EQ(counted.out, "2 Documents Processed\nAbnormal Termination\n");
    counted = runWith(Closing::DocumentCount, twoDone);
    EXPECT_EQ(counted.out, "2 Documents Processed\nNormal completion\n");
    EXPECT_EQ(counted.status, 0);

    // With `RowCount` success prints the count and no completion line. A failure prints no count
    // and sends the termination line to standard error, leaving standard output empty.
    Output rows = runWith(Closing::RowCount, twoDone);
    EXPECT_EQ(rows.out, "Rows: 2\n");
    EXPECT_EQ(rows.err, "");
    rows = runWith(Closing::RowCount, twoThenFail);
    EXPECT_EQ(rows.out, "");
    EXPECT_EQ(rows.err, "Error - third\nAbnormal Termination\n");
}

TEST(FrameTable, FailureLinesKeepTheirStreamsAndOneLocation) {
    Failure failure("Error - a");
    failure.out("to standard output").locate("first place").locate("second place");
    // `errorText` leaves out the line meant for standard output, and the second `locate` adds
    // nothing because a location is already there.
    EXPECT_EQ(failure.errorText(), "Error - a\nLocation - first place\n");
    EXPECT_TRUE(failure.located());
    // Three lines are the error, the output line and one location. This is an ASSERT because the
    // next check indexes into the list.
    ASSERT_EQ(failure.lines().size(), 3u);
    EXPECT_EQ(failure.lines()[1].stream, Failure::Stream::Out);
}

// The description's part in a failure shares the one Location line with the place in the
// input, whichever is added first; the line stays where it was first written.
TEST(FrameTable, TheDescriptionsCauseJoinsTheLocationLine) {
    Failure causeFirst("Error - a");
    causeFirst.blameDescription("d.xml line 3, <X>: why; fix: how").err("Error - more");
    // The place goes in front of the cause already on the line, joined by "; ". With both halves
    // filled, the later cause and the outer place are dropped.
    causeFirst.locate("in.csv, record 2").blameDescription("another cause").locate("outer place");
    EXPECT_EQ(causeFirst.errorText(),
              "Error - a\nLocation - in.csv, record 2; d.xml line 3, <X>: why; fix: how\nError - more\n");
    EXPECT_TRUE(causeFirst.located());

    Failure placeFirst("Error - b");
    placeFirst.locate("in.x12, segment 4").blameDescription("d.xml line 9, <Y>: why; fix: how");
    EXPECT_EQ(placeFirst.errorText(), "Error - b\nLocation - in.x12, segment 4; d.xml line 9, <Y>: why; fix: how\n");

    Failure causeAlone("Error - c");
    // An empty cause neither writes a line nor takes the slot, so the next one is still accepted.
    causeAlone.blameDescription("").blameDescription("d.xml line 1, <Z>: why; fix: how");
    EXPECT_EQ(causeAlone.errorText(), "Error - c\nLocation - d.xml line 1, <Z>: why; fix: how\n");
    // A cause alone does not count as a location, so code further out can still tell that the
    // place is wanting.
    EXPECT_FALSE(causeAlone.located());
}

// A table with a room option: beyond six arguments only when it is among them and every
// argument after the positional ones is an option; and a status for a run with a count.
TEST(FrameTable, RoomOptionsMakeRoomForMoreOptionsAndACountCanSetTheStatus) {
    ProgramTable roomy = table(Closing::Completion);
    roomy.optionLetters = "vtj";
    roomy.roomOptions = "tj";
    roomy.countedStatus = 2;
    const auto run = [&](std::vector<std::string> words, void (*action)(long&)) {
        g_action = action;
        return runWithOptions(roomy, std::move(words));
    };
    const auto none = [](long&) {};
    struct Case {
        std::vector<std::string> options;
        bool runs;
    };
    // Three positional arguments plus three options make six, the table's limit; a fourth option
    // needs `-t` or `-j` among them. An option is judged by its first letter here, so `-tolerant`
    // counts as `t`.
    const std::vector<Case> cases = {
        {{"-v", "-v", "-v"}, true},        {{"-v", "-v", "-v", "-v"}, false},  // only options without room
        {{"-v", "-v", "-v", "-t"}, true},  {{"-j4", "-v", "-tolerant", "-v", "-v"}, true},
        {{"-t", "-v", "-v", "x"}, false},   // a word that is no option
        {{"-t", "-v", "-v", "-x"}, false},  // a letter that is no option of the program
        {{"-t", "-v", "-v", "-"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.size());
        const Output output = run(c.options, none);
        EXPECT_EQ(output.status, c.runs ? 0 : 1);
        EXPECT_EQ(output.out, c.runs ? "Normal completion\n" : "Usage: Tester a b c\n");
    }
    // -h among them still gives the help text.
    const Output help = run({"-t", "-v", "-h", "-v"}, none);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, helpText(roomy) + "\n");

    // `countedStatus` replaces 0 only when the count is not zero, and a failure still ends with 1
    // even though the count was 3.
    EXPECT_EQ(run({}, [](long& count) { count = 3; }).status, 2);
    EXPECT_EQ(run({}, [](long& count) { count = 0; }).status, 0);
    const Output failed = run({}, [](long& count) {
        count = 3;
        fail("Error - stop");
    });
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "Abnormal Termination\n");
}

// "-jN": N from the digits after the letter, at least 1, at most the machine's cores; no
// digits, a zero count or anything after the digits is a usage error.
TEST(FrameTable, ACountOptionTakesDigitsOnlyAndJobsStayWithinTheCores) {
    ProgramTable counted = table(Closing::RowCount);
    counted.optionLetters = "vj";
    counted.valueOptions = "j";
    counted.countOptions = "j";
    // Reports the number of jobs as the row count, so the parsed value can be read back from the
    // `Rows: ` line.
    counted.run = [](const ProgramArguments& arguments, long& count) { count = arguments.jobs(); };
    const auto run = [&](std::vector<std::string> options) { return runWithOptions(counted, std::move(options)); };
    const auto jobsOf = [&](std::vector<std::string> options) {
        const Output output = run(std::move(options));
        EXPECT_EQ(output.status, 0) << output.out;
        // Cuts off the label; `std::stol` then stops at the newline, so `Rows: 2` gives 2.
        return std::stol(output.out.substr(std::string("Rows: ").size()));
    };
    for (const char* wrong : {"-j", "-j0", "-j00", "-j4x", "-jobs", "-j-2", "-j 2"}) {
        SCOPED_TRACE(wrong);
        const Output output = run({wrong});
        EXPECT_EQ(output.status, 1);
        EXPECT_EQ(output.out, "Usage: Tester a b c\n");
    }
    EXPECT_EQ(jobsOf({}), 1);
    EXPECT_EQ(jobsOf({"-j1"}), 1);
    // A leading zero is accepted as long as the value is not zero: `-j01` is 1, while `-j00` above
    // is refused.
    EXPECT_EQ(jobsOf({"-v", "-j01"}), 1);
    // Asking for far more jobs than there are cores yields the core count itself, which the checks
    // below use as the machine's limit.
    const long cores = jobsOf({"-j100000"});
    EXPECT_GE(cores, 1);
    EXPECT_LT(cores, 100000);
    // Twenty digits do not fit in 64 bits, so this holds only if the parser caps the value instead
    // of overflowing or refusing it.
    EXPECT_EQ(jobsOf({"-j99999999999999999999"}), cores) << "more digits than any count of cores";
    // The minimum keeps the check true on a machine with a single core.
    EXPECT_EQ(jobsOf({"-j2"}), std::min(2L, cores));
    EXPECT_EQ(jobsOf({"-j9", "-j1"}), 1) << "the last one counts";
}

// A separator is added only where there is none, so `out` and `out/` give the same result and `/`
// stays the root. Empty becomes `./`, since a bare separator would name the root instead.
TEST(DirectoryArguments, GetOneSeparatorAndEmptyMeansTheWorkingDirectory) {
    EXPECT_EQ(directoryWithSeparator("out"), "out/");
    EXPECT_EQ(directoryWithSeparator("out/"), "out/");
    EXPECT_EQ(directoryWithSeparator("/"), "/");
    EXPECT_EQ(directoryWithSeparator(""), "./");
}

}  // namespace
