// SPDX-License-Identifier: Apache-2.0
#pragma once
// The description fixtures of the FileDescription and schema tests, and a runner that
// turns a thrown failure into the text it would have printed.
#include <gtest/gtest.h>

#include <string>

#include "failure/Failure.h"
#include "support/Outcome.h"
#include "support/TestSupport.h"

namespace description_test {

// The path of a description file of tests/descriptions/fixtures (description_xml's
// descriptionFile reads it with its schema found from anywhere).
inline std::string fixturePath(const std::string& name) {
    return testing_support::sourceRoot() + "/tests/descriptions/fixtures/" + name;
}

using testing_support::Outcome;

// Runs `run` and catches the Failure it throws (a ComError included). Anything written to
// standard error meanwhile fails the test.
template <class Run>
Outcome attempt(Run&& run) {
    testing::internal::CaptureStderr();
    Outcome outcome;
    try {
        outcome = testing_support::outcomeOf(run);
    } catch (...) {
        static_cast<void>(testing::internal::GetCapturedStderr());
        throw;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "printed instead of thrown";
    return outcome;
}

}  // namespace description_test
