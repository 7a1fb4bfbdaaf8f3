// SPDX-License-Identifier: Apache-2.0
// The document loop's failures, each with the frame's code and the documents counted so
// far: the input directory, an output that would be one of the run's inputs or cannot be
// opened, a document that fails, the envelope around the documents, the last write. An
// output refused before it was opened is left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "failure/Failure.h"
#include "io/FileDescriptor.h"
#include "support/Outcome.h"
#include "support/TestSupport.h"
#include "text/Limits.h"
#include "xml_to_legacy/DocumentLoop.h"
#include "xml_to_legacy/LineConverter.h"

namespace {

using testing_support::Outcome;
using testing_support::outcomeOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// What the converters the loop makes share with the test: the factory is a plain
// function.
struct Converters {
    std::vector<std::string> handed;
    std::function<void()> onRecord;
    bool failStart = false;
    bool failFinish = false;
};
Converters& converters() {
    static Converters shared;
    return shared;
}

// Fails the start or the end of the output where the test asks it to.
class EnvelopeConverter : public loop_test::LineConverter {
public:
    EnvelopeConverter(const std::string& description, ByteSink& output)
        : LineConverter(description, output, converters().handed, converters().onRecord) {}
    void startOutput() override {
        if (converters().failStart) fail("Error - no envelope");
    }
    void finishOutput() override {
        if (converters().failFinish) fail("Error - no envelope's end");
    }
};

std::unique_ptr<TargetConverter> makeConverter(const std::string& description, ByteSink& output) {
    return std::make_unique<EnvelopeConverter>(description, output);
}

std::string document(int records) {
    std::string text = "<Root>\n<H/>\n";
    for (int i = 0; i < records; ++i) text += "<R/>\n";
    return text + "</Root>\n";
}

// A run over in/ (a.xml and b.xml, two well-formed documents) into out.dat, which holds
// "previous" before the run; the arguments and the input may be changed before it runs.
class Loop : public testing::Test {
protected:
    void SetUp() override {
        converters() = Converters{};
        std::filesystem::remove_all(dir_ / "in");
        std::filesystem::create_directory(dir_ / "in");
        writeFile(dir_ / "d.xml", loop_test::description());
        writeFile(dir_ / "in/a.xml", document(2));
        writeFile(dir_ / "in/b.xml", document(1));
        writeFile(dir_ / "out.dat", "previous");
        arguments_ = {dir_ / "in", dir_ / "out.dat", dir_ / "d.xml", false};
    }
    Outcome run() {
        testing::internal::CaptureStdout();
        const Outcome outcome = outcomeOf([&] { runDocumentLoop(arguments_, makeConverter, processed_); });
        out_ = testing::internal::GetCapturedStdout();
        return outcome;
    }
    // A run from the start, arranged by `arrange`, that fails with `code`.
    Outcome failingRun(const std::function<void()>& arrange, int code) {
        SetUp();
        arrange();
        const Outcome outcome = run();
        EXPECT_TRUE(outcome.thrown);
        EXPECT_EQ(outcome.code, code);
        return outcome;
    }

    TempDir dir_;
    DocumentLoopArguments arguments_;
    long processed_ = -1;
    std::string out_;
};

TEST_F(Loop, AllDocumentsGoToTheOutputInTheOrderOfTheirNames) {
    const Outcome outcome = run();
    ASSERT_FALSE(outcome.thrown) << outcome.errorText;
    EXPECT_EQ(processed_, 2);
    EXPECT_EQ(readFile(dir_ / "out.dat"), "H\nR\nR\nH\nR\n");
    EXPECT_EQ(out_, "Processing document...\n" + (dir_ / "in/a.xml") + "\n" + (dir_ / "in/b.xml") + "\n");
}

// Refused before the output is opened: it is left as it was, and nothing was processed.
TEST_F(Loop, AnOutputThatIsOneOfTheRunsInputsOrCannotBeOpenedIsRefused) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int code;
        std::string err;
    };
    FileDescriptor holder;
    const std::vector<Case> cases = {
        {"an input directory that is not there", [&] { arguments_.inputDirectory = dir_ / "missing"; },
         failure_code::kDirectoryNotListed, ""},
        {"the description as the output", [&] { arguments_.outputPath = dir_ / "d.xml"; }, failure_code::kNone,
         "Error - The output file " + (dir_ / "d.xml") + " is the File Description Document " + (dir_ / "d.xml") +
             "; it is not written over\n"},
        {"an input document as the output", [&] { arguments_.outputPath = dir_ / "in/b.xml"; }, failure_code::kNone,
         "Error - The output file " + (dir_ / "in/b.xml") + " is one of the input documents of " + (dir_ / "in") +
             "; it is not written over\n"},
        {"an output in a directory that is not there", [&] { arguments_.outputPath = dir_ / "missing/out.dat"; },
         failure_code::kOutputNotOpened, ""},
        {"an output another run writes",
         [&] {
             holder = FileDescriptor(::open((dir_ / "out.dat").c_str(), O_RDONLY | O_CLOEXEC));
             ASSERT_EQ(::flock(holder.get(), LOCK_EX | LOCK_NB), 0);
         },
         failure_code::kNone, "Error - The output file " + (dir_ / "out.dat") + " is being written by another run\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = failingRun(c.arrange, c.code);
        EXPECT_EQ(outcome.errorText, c.err);
        EXPECT_EQ(processed_, 0);
        EXPECT_EQ(out_, "");
        EXPECT_TRUE(converters().handed.empty());
        EXPECT_EQ(readFile(dir_ / "out.dat"), "previous");
        EXPECT_EQ(readFile(dir_ / "d.xml"), loop_test::description());
        EXPECT_EQ(readFile(dir_ / "in/b.xml"), document(1));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
        holder.reset();
    }
}

// A failure after the output was opened: the documents before it were processed, and
// what they wrote stays.
TEST_F(Loop, AFailureAfterTheOutputOpenedCountsTheDocumentsBeforeIt) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int code;
        std::string err;  // the first line of the failure
        long processed;
        std::string written;
    };
    const std::string longName(limits::kPath, 'n');
    const std::vector<Case> cases = {
        {"a document that is not well formed", [&] { writeFile(dir_ / "in/b.xml", "<Root><H/>"); },
         failure_code::kInputNotParsed, "Parsing Error", 1, "H\nR\nR\n"},
        {"an entry that is not a file", [&] { std::filesystem::create_directory(dir_ / "in/c.xml"); },
         failure_code::kInputNotParsed, "Parsing Error", 2, "H\nR\nR\nH\nR\n"},
        {"a document that names no schema to be validated against", [&] { arguments_.validate = true; },
         failure_code::kInputNotValid, "Validation Error", 0, ""},
        {"a record that cannot be converted",
         [&] {
             converters().onRecord = [] {
                 if (converters().handed.size() == 4) fail("Error - no record");
             };
         },
         failure_code::kDocumentFailed, "Error - no record", 1, "H\nR\nR\n"},
        {"a document path too long", [&] { writeFile(dir_ / ("in/" + longName), document(1)); },
         failure_code::kDocumentFailed,
         "Error - Document path longer than " + std::to_string(limits::kPath) +
             " characters: " + (dir_ / ("in/" + longName)),
         2, "H\nR\nR\nH\nR\n"},
        {"an envelope that cannot start", [&] { converters().failStart = true; }, failure_code::kInterchange,
         "Error - no envelope", 0, ""},
        {"an envelope that cannot end", [&] { converters().failFinish = true; }, failure_code::kInterchange,
         "Error - no envelope's end", 2, "H\nR\nR\nH\nR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = failingRun(c.arrange, c.code);
        EXPECT_EQ(outcome.errorText.substr(0, outcome.errorText.find('\n')), c.err) << outcome.errorText;
        EXPECT_EQ(processed_, c.processed);
        EXPECT_EQ(out_.rfind("Processing document...\n", 0), 0u) << out_;
        EXPECT_EQ(readFile(dir_ / "out.dat"), c.written);
    }
}

// The records are written through at the end: a write that fails there fails the run
// once every document was processed.
TEST_F(Loop, AFailedLastWriteFailsTheRun) {
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    arguments_.outputPath = "/dev/full";
    const Outcome outcome = run();
    EXPECT_TRUE(outcome.thrown);
    EXPECT_EQ(outcome.code, failure_code::kDocumentFailed);
    EXPECT_EQ(outcome.errorText, "Error - Failure in writing output file /dev/full: No space left on device\n");
    EXPECT_EQ(processed_, 2);
}

}  // namespace
