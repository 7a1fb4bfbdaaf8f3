// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the flat-file reader and writer tests share besides the descriptions they build
// (support/DescriptionXml.h): compiling them, outcomes, and the code page of a locale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/CompiledDescription.h"
#include "support/DescriptionXml.h"
#include "support/Outcome.h"
#include "text/CodePage.h"

namespace flat_test {

// The code page of `locale` (LC_ALL) for one test, the C locale's again after it.
class CodePageOfLocale {
public:
    explicit CodePageOfLocale(const char* locale) { use(locale); }
    ~CodePageOfLocale() { use("C"); }
    CodePageOfLocale(const CodePageOfLocale&) = delete;
    CodePageOfLocale& operator=(const CodePageOfLocale&) = delete;

private:
    static void use(const char* locale) {
        ::setenv("LC_ALL", locale, 1);
        EXPECT_TRUE(CodePage::initialize()) << locale;
    }
};

using testing_support::Outcome;
using testing_support::outcomeOf;
using Compiled = testing_support::CompiledDescription;

}  // namespace flat_test
