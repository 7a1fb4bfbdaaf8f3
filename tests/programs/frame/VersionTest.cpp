// SPDX-License-Identifier: Apache-2.0
// "--version" as the only argument: every program names itself and the package's
// version, before any check of what a run needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using testing_support::RunOptions;
using testing_support::runProgram;

const char* const kPrograms[] = {"Caddow", "Sember", "Lirran", "Toskel", "Vastrin", "Ostrel", "Quorrel", "Pallix"};

TEST(Version, AloneItPrintsTheProgramAndThePackageVersion) {
    RunOptions bare;
    // Quorrel needs TAVSCHEMAS and Ostrel TAVHOME for every run, -h included.
    bare.unsetEnv = {"TAVSCHEMAS", "TAVHOME"};
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        const auto r = runProgram(program, {"--version"}, bare);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, std::string(program) + " (tavconv) " PACKAGE_VERSION "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST(Version, WithOtherArgumentsItIsNoVersionRequest) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"Caddow",
         {"--version", "-v"},
         "Usage: Caddow InputFile.CSV OutputDirectory FileDescriptionDocument.xml options \nor Caddow -h\n"},
        {"Sember",
         {"a", "b", "c", "--version"},
         "Usage: Sember InputDirectory OutputFile.CSV  FileDescriptionDocument.xml options \nor Sember -h\n"},
        {"Pallix", {"-version"}, "Usage: Pallix InputFile.XML OutputFile.CSV options or Pallix -h\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const auto r = runProgram(c.program, c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
