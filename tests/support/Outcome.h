// SPDX-License-Identifier: Apache-2.0
#pragma once
// What running a unit under test came to: whether it threw a Failure (a ComError
// included), the standard error lines the failure carries (what the frame would print,
// each ending with "\n"), and its failure code. Units report by throwing, never by
// printing.
#include <cstdint>
#include <string>

#include "failure/Failure.h"

namespace testing_support {

struct Outcome {
    bool thrown = false;
    std::string errorText;
    int code = failure_code::kNone;
    // 0 when nothing was thrown, 1 when a failure was: what status tables compare with.
    std::int32_t status() const { return thrown ? 1 : 0; }
};

template <class Action>
Outcome outcomeOf(Action&& action) {
    try {
        action();
        return {};
    } catch (const Failure& failure) {
        return {true, failure.errorText(), failure.failureCode()};
    }
}

}  // namespace testing_support
