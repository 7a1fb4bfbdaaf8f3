// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs compared with and without -jN: everything a run leaves (its status, both streams
// and every file below a directory) taken down, and two such records compared stream by
// stream and file by file, line by line, so that a difference shows where it begins.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

struct RunTrace {
    RunResult result;
    // Every entry below the directory, by its relative path: a file's content, or "/"
    // for a directory.
    std::map<std::string, std::string> entries;
};

std::map<std::string, std::string> entriesBelow(const std::filesystem::path& root);
std::vector<std::string> linesOf(const std::string& text);

// Fails the test where `parallel` differs from `inTurn`.
void expectSameTrace(const RunTrace& inTurn, const RunTrace& parallel);

// Runs `run` with "-j1" and then, after `reset`, with "-j4" appended to the arguments,
// and compares what each left below `root`.
void expectSameWithJobs(const std::function<RunResult(const std::string& jobs)>& run,
                        const std::function<void()>& reset, const std::filesystem::path& root);

// The text of standard error after a signal ended a run between two units.
inline constexpr const char* kInterruptedAtABoundary =
    "Error - Interrupted by SIGTERM: the run ends after the last complete record\n";

}  // namespace testing_support
