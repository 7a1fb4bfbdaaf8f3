// SPDX-License-Identifier: Apache-2.0
// The reporter the layers write their lines to: what a collecting reporter keeps comes
// out again in its order, and the rule that moves standard output lines to standard error
// holds for every reporter and for lines replayed into one.
#include <gtest/gtest.h>

#include <string>

#include "failure/CollectingReporter.h"
#include "failure/Failure.h"

namespace {

using Stream = Reporter::Stream;

TEST(CollectingReporter, KeepsBothStreamsInTheirOrderAndReplaysThem) {
    CollectingReporter lines;
    lines.outLine("Processing document...");
    lines.errLine("Warning - first");
    lines.text(Stream::Out, "a report\nof two lines\n");
    lines.errLine("");
    lines.outLine("in/b.xml");
    EXPECT_EQ(lines.textOf(Stream::Out), "Processing document...\na report\nof two lines\nin/b.xml\n");
    EXPECT_EQ(lines.textOf(Stream::Err), "Warning - first\n\n");

    CollectingReporter target;
    target.outLine("before");
    lines.replayTo(target);
    EXPECT_EQ(target.allText(),
              "before\nProcessing document...\nWarning - first\na report\nof two lines\n\nin/b.xml\n");
    EXPECT_EQ(target.textOf(Stream::Err), "Warning - first\n\n") << "each piece keeps its stream";

    lines.clear();
    EXPECT_TRUE(lines.empty());
    CollectingReporter none;
    lines.replayTo(none);
    EXPECT_TRUE(none.empty());
}

TEST(Reporter, OutputLinesMoveToStandardErrorFromThenOnAlsoWhenReplayed) {
    // The lines a worker collected go to standard error when the reporter they are
    // replayed into has moved them, as if they had been written there.
    CollectingReporter worker;
    worker.outLine("in/a.xml");
    worker.errLine("Warning - kept");

    CollectingReporter console;
    console.outLine("before the move");
    console.moveOutputLinesToStandardError();
    EXPECT_TRUE(console.outputLinesOnStandardError());
    console.outLine("Processing document...");
    worker.replayTo(console);
    console.text(Stream::Out, "raw\n");
    EXPECT_EQ(console.textOf(Stream::Out), "before the move\n");
    EXPECT_EQ(console.textOf(Stream::Err), "Processing document...\nin/a.xml\nWarning - kept\nraw\n");
    EXPECT_FALSE(worker.outputLinesOnStandardError()) << "the move is the reporter's own";
}

TEST(Reporter, AFailurePrintsItsLinesInOrderWithControlBytesShown) {
    Failure failure("Error - bad value\x01here");
    failure.out("on standard output");
    failure.locate("in.csv, record 3 at byte offset 16");
    CollectingReporter lines;
    failure.print(lines);
    EXPECT_EQ(lines.allText(),
              "Error - bad value\\x01here\non standard output\nLocation - in.csv, record 3 at byte offset 16\n");
    EXPECT_EQ(lines.textOf(Stream::Out), "on standard output\n");
}

}  // namespace
