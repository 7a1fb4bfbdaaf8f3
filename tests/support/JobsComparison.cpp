// SPDX-License-Identifier: Apache-2.0
#include "support/JobsComparison.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace fs = std::filesystem;

// Takes down what a run left below a directory and compares a run under -j1 with one under -j4.
// The entries of the first run must be read before the reset, which may remove them. Comparison
// goes through lists of lines, so a mismatch points to a line rather than to a whole text.
std::map<std::string, std::string> entriesBelow(const fs::path& root) {
    std::map<std::string, std::string> entries;
    if (!fs::exists(root)) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        entries[name] = entry.is_directory() ? std::string("/") : readFile(entry.path());
    }
    return entries;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // The "\n" stays with its line, so "a\nb" gives "a\n" and "b", and a missing last line end
        // shows up as a difference.
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

void expectSameTrace(const RunTrace& inTurn, const RunTrace& parallel) {
    EXPECT_EQ(parallel.result.exitCode, inTurn.result.exitCode);
    EXPECT_EQ(linesOf(parallel.result.out), linesOf(inTurn.result.out)) << "standard output";
    EXPECT_EQ(linesOf(parallel.result.err), linesOf(inTurn.result.err)) << "standard error";
    std::vector<std::string> names;
    std::vector<std::string> inTurnNames;
    for (const auto& [name, content] : parallel.entries) names.push_back(name);
    for (const auto& [name, content] : inTurn.entries) inTurnNames.push_back(name);
    EXPECT_EQ(names, inTurnNames) << "the files written";
    for (const auto& [name, content] : inTurn.entries) {
        const auto found = parallel.entries.find(name);
        // A file that only one run wrote has already failed the comparison of names, so contents
        // are compared just for files both have.
        if (found == parallel.entries.end()) continue;
        EXPECT_EQ(linesOf(found->second), linesOf(content)) << name;
    }
}

void expectSameWithJobs(const std::function<RunResult(const std::string& jobs)>& run,
                        const std::function<void()>& reset, const fs::path& root) {
    RunTrace inTurn{run("-j1"), {}};
    inTurn.entries = entriesBelow(root);
    // Brings back the starting state, so that the second run does not meet the output of the
    // first.
    reset();
    RunTrace parallel{run("-j4"), {}};
    parallel.entries = entriesBelow(root);
    expectSameTrace(inTurn, parallel);
}

}  // namespace testing_support
