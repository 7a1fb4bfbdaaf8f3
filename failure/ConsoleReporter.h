// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reporter of a program: standard output and standard error, each piece flushed as
// it is written (see Console.h), so that the two streams interleave in program order.
#include "failure/Reporter.h"

class ConsoleReporter final : public Reporter {
public:
    // The process's own streams, for code that is given no reporter of its own (the
    // tests of single classes). The frame makes its own and gives it to the run.
    static ConsoleReporter& standard();

protected:
    void put(Stream stream, std::string_view text, bool lineEnd) override;
};
