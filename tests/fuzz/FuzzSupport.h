// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every fuzz target uses: a check that aborts, so that libFuzzer keeps the input
// that broke it, and the check of a built document.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "xml/XmlDocument.h"

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : fuzz::checkFailed(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

// A built document serialises to a text that loads again: whatever XML cannot carry
// has been refused while building.
inline void checkWellFormed(const std::string& serialized) {
    XmlDocument reread;
    reread.setValidateOnParse(false);
    FUZZ_CHECK(reread.loadMemory(serialized, "output.xml"));
}

}  // namespace fuzz
