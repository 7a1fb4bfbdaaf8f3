// SPDX-License-Identifier: Apache-2.0
// The same input converted twice into one output directory: the directories the first
// run made (partner directories, FA_Out) stop the second at once, whose Location line
// says that each run needs an output directory of its own; what the first run wrote
// stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::replaceMarks;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::sourceRoot;
using testing_support::TempDir;
using testing_support::writeFile;

// Every file below `root` with its content.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = readFile(entry.path());
    return files;
}

// Orders of two partners in a flat file, a partner directory each.
const std::string kFlatOrders = "ORDAAAA\nORDBBBB\n";
std::string flatDescription() {
    using namespace description_xml;
    return document(
        "FlatFileDescription",
        "<RecordFormat><Terminated RecordTerminator=\"U\"/></RecordFormat><TagInfo Offset=\"0\" "
        "Length=\"3\"/><PartnerBreak Offset=\"3\" Length=\"4\"/>" +
            grammar("Order", "ORD",
                    record("Head", "ORD", field(1, 3, 4, "Partner", "DataType=\"AN\" FillCharacter=\" \""))),
        descriptionSchema());
}

TEST(RunAgain, ADirectoryOfTheFirstRunStopsTheSecondAndSaysWhy) {
    const std::string examples = sourceRoot() + "/examples";
    const std::string leftOver =
        " is left from an earlier run: each run needs an output directory of its own; fix: run again with a new, "
        "empty output directory, or remove that directory first\n";
    struct Case {
        const char* program;
        std::vector<std::string> args;  // {dir} stands for the run's directory; the output directory is {dir}/out
        std::string err;                // standard error of the second run
    };
    const std::vector<Case> cases = {
        {"Caddow",
         {examples + "/csv/order-lines.csv", "{dir}/out", examples + "/csv/OrderLines.xml"},
         "Failure in creating directory {dir}/out/C1001/\nLocation - {dir}/out/C1001/" + leftOver},
        {"Lirran",
         {"{dir}/orders.dat", "{dir}/out", "{dir}/Orders.xml"},
         "Failure in creating directory {dir}/out/AAAA/\nLocation - {dir}/out/AAAA/" + leftOver},
        {"Vastrin",
         {examples + "/x12/sample-4010.x12", "{dir}/out", examples + "/x12/"},
         "Failure in creating directory {dir}/out/FA_Out/\nError - File exists\nLocation - {dir}/out/FA_Out/" +
             leftOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        TempDir dir;
        const std::map<std::string, std::string> marks = {{"{dir}", dir.path().string()}};
        fs::create_directory(dir.path() / "out");
        writeFile(dir.path() / "orders.dat", kFlatOrders);
        writeFile(dir.path() / "Orders.xml", flatDescription());
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(replaceMarks(arg, marks));

        const RunResult first = runProgram(c.program, args);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::map<std::string, std::string> written = filesBelow(dir.path() / "out");
        ASSERT_FALSE(written.empty());

        const RunResult second = runProgram(c.program, args);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.err, replaceMarks(c.err, marks));
        EXPECT_EQ(second.out.substr(second.out.size() - 21), "Abnormal Termination\n");
        EXPECT_EQ(filesBelow(dir.path() / "out"), written);
    }
}

}  // namespace
