// SPDX-License-Identifier: Apache-2.0
// A directory given where a file belongs, in a command whose arguments fit no other
// order: the failure is the one it was ("Failure in opening input file out"), and the
// Location line says which argument it is and that it is a directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::replaceMarks;
using testing_support::RunOptions;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::sourceRoot;
using testing_support::TempDir;

TEST(DirectoryArgument, ADirectoryForAFileIsNamedEvenWhenNoOtherOrderFits) {
    const std::string examples = sourceRoot() + "/examples";
    struct Case {
        const char* program;
        std::vector<std::string> args;  // {dir}: the run's directory, holding the directories in/ and out/
        std::string err;                // the whole standard error
    };
    const std::vector<Case> cases = {
        // The input file and the output directory are the same directory.
        {"Caddow",
         {"{dir}/out", "{dir}/out", examples + "/csv/OrderLines.xml"},
         "Failure in opening input file {dir}/out\nLocation - argument 1 (InputFile.CSV), {dir}/out, is a "
         "directory\n"},
        {"Lirran",
         {"{dir}/out", "{dir}/out", examples + "/flat/InvoiceCRLF.xml"},
         "Failure in opening input file {dir}/out\nLocation - argument 1 (InputFile.dat), {dir}/out, is a "
         "directory\n"},
        {"Vastrin",
         {"{dir}/out", "{dir}/out", examples + "/x12/"},
         "Failure in opening input file {dir}/out\nLocation - argument 1 (InputFile.x12), {dir}/out, is a "
         "directory\n"},
        {"Quorrel",
         {"{dir}/in", "{dir}/out.xml"},
         "Failure in opening input file {dir}/in\nLocation - argument 1 (InputFile.CSV), {dir}/in, is a "
         "directory\nAbnormal Termination\n"},
        // The output file is a directory.
        {"Sember",
         {"{dir}/in", "{dir}/out", examples + "/csv/OrderLines.xml"},
         "Failure in opening output file {dir}/out\nLocation - argument 2 (OutputFile.CSV), {dir}/out, is a "
         "directory\n"},
        {"Toskel",
         {"{dir}/in", "{dir}/out", examples + "/flat/InvoiceCRLF.xml"},
         "Failure in opening output file {dir}/out\nLocation - argument 2 (OutputFile.dat), {dir}/out, is a "
         "directory\n"},
        {"Ostrel",
         {"{dir}/in", "{dir}/out", examples + "/x12/QUELLBROOK-PO-850-004010.xml"},
         "Failure in opening output file {dir}/out\nLocation - argument 2 (OutputFile.x12), {dir}/out, is a "
         "directory\n"},
        {"Pallix",
         {examples + "/csv/OrderLines.xml", "{dir}/out"},
         "Failure in opening output file {dir}/out\nLocation - argument 2 (OutputFile.CSV), {dir}/out, is a "
         "directory\nAbnormal Termination\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        TempDir dir;
        fs::create_directory(dir.path() / "in");
        fs::create_directory(dir.path() / "out");
        fs::create_directory(dir.path() / "home");
        fs::copy_file(examples + "/x12/EDIControl.xml", dir.path() / "home/EDIControl.xml");
        const std::map<std::string, std::string> marks = {{"{dir}", dir.path().string()}};
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(replaceMarks(arg, marks));
        RunOptions options;
        options.setEnv = {{"TAVSCHEMAS", sourceRoot() + "/schemas/"}, {"TAVHOME", dir / "home"}};
        const RunResult r = runProgram(c.program, args, options);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, replaceMarks(c.err, marks));
        // No file is written (Vastrin makes its FA_Out directory before it opens the input).
        for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "out"))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
}

}  // namespace
