// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small flat-file descriptions for the reader and writer tests, compiled from memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "text/CodePage.h"
#include "support/CompiledDescription.h"
#include "support/Outcome.h"

namespace flat_test {

// A description document with the given record format element, tag position and
// grammar content (compiled without validation by the tests).
inline std::string description(const std::string& format, const std::string& grammar,
                               const std::string& tagInfo = "<TagInfo Offset=\"0\" Length=\"3\"/>") {
    return "<?xml version=\"1.0\"?>\n<FlatFileDescription><RecordFormat>" + format + "</RecordFormat>" + tagInfo +
           "<Grammar ElementName=\"Root\" TagValue=\"HDR\">" + grammar + "</Grammar></FlatFileDescription>\n";
}

inline std::string field(int number, int offset, int length, const std::string& name,
                         const std::string& extra = "DataType=\"AN\" Truncatable=\"true\"") {
    return "<FieldDescription FieldNumber=\"" + std::to_string(number) + "\" Offset=\"" + std::to_string(offset) +
           "\" Length=\"" + std::to_string(length) + "\" ElementName=\"" + name + "\" " + extra + "/>";
}

inline std::string recordDescription(const std::string& name, const std::string& tag, const std::string& fields) {
    return "<RecordDescription ElementName=\"" + name + "\" TagValue=\"" + tag + "\">" + fields +
           "</RecordDescription>";
}

// The setting that makes offsets and lengths count characters, to go with the TagInfo.
inline const std::string kWidthsInCharacters = "<Widths value=\"characters\"/>";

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
