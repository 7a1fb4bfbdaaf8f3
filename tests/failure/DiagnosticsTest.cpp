// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "failure/ComError.h"
#include "failure/Diagnostics.h"
#include "failure/Failure.h"

namespace {

// What running `f` came to: whether it threw a Failure, and the failure's standard
// error lines.
struct Outcome {
    bool thrown = false;
    std::string errorText;
};

// Only a Failure is turned into an outcome. An exception of another type passes through to
// GoogleTest and fails the test there.
Outcome outcomeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& failure) {
        return {true, failure.errorText()};
    }
    return {};
}

TEST(ComErrorReport, WithoutErrorInformationPrintsCodeAndMessageOnly) {
    EXPECT_EQ(ComError(status::kInvalidPointer).errorText(), "COM Error\nCode = 80004003\nMessage = Invalid pointer\n");
}

TEST(ComErrorReport, SourceAndDescriptionFollowWhenPresent) {
    EXPECT_EQ(ComError(status::kTypeMismatch, "XML DOM", "Attribute X is missing").errorText(),
              "COM Error\nCode = 80020005\nMessage = Type mismatch.\nSource = XML DOM\n"
              "Description = Attribute X is missing\n");
    // Empty texts print no line.
    EXPECT_EQ(ComError(status::kFail, "", "d").errorText(),
              "COM Error\nCode = 80004005\nMessage = Unspecified error\nDescription = d\n");
}

// Codes above 0x80040200 are shown as their distance from it: 0x80040201 is #1, and 0x8004FFFF is
// 0xFDFF further on, which is 65023. The base code itself falls to the unknown form, as do codes
// outside that range. That form prints hexadecimal without leading zeros, so 0x0000000A becomes
// 0xA.
TEST(ComErrorReport, CodesWithoutTextUseTheFallbackFormats) {
    struct Case {
        HRESULT code;
        const char* message;
    };
    const Case cases[] = {
        {0x80040201, "Message = IDispatch error #1"},       {0x8004FFFF, "Message = IDispatch error #65023"},
        {0x80040200, "Message = Unknown error 0x80040200"}, {0x12345678, "Message = Unknown error 0x12345678"},
        {0x0000000A, "Message = Unknown error 0xA"},
    };
    for (const auto& c : cases) {
        const std::string out = ComError(c.code).errorText();
        // The line end is part of the search, so a message with extra text after the expected one
        // does not match.
        EXPECT_NE(out.find(std::string(c.message) + "\n"), std::string::npos) << out;
    }
}

TEST(ParseErrorReport, PrintsPresentFieldsAndAlwaysThePositions) {
    const auto report = [](const ParseError& error) {
        Failure failure;
        addParseErrorReport(failure, error);
        return failure.errorText();
    };
    // The error code is set, but the expected report has no line for it; only reason, URL and the
    // three positions are printed.
    ParseError e;
    e.errorCode = 5;
    e.reason = "bad thing";
    e.url = "in.xml";
    e.filepos = 42;
    e.line = 3;
    e.linepos = 7;
    EXPECT_EQ(report(e),
              "\nReason : \nbad thing\nFile URL : \nin.xml\nPosition in file = 42\n"
              "Line             = 3\nPosition in line = 7\n\n");
    // An error with nothing filled in drops the reason and URL blocks but keeps the position
    // lines, with zeros, between the leading and trailing empty lines.
    ParseError empty;
    EXPECT_EQ(report(empty), "\nPosition in file = 0\nLine             = 0\nPosition in line = 0\n\n");
}

TEST(BufferOverflowReport, NamesTheOperation) {
    // The caller's text is put into the message as given, so it has to name the operation in full.
    const Outcome outcome = outcomeOf([] { failBufferOverflow("DataCell::putField"); });
    EXPECT_TRUE(outcome.thrown);
    EXPECT_EQ(outcome.errorText, "Error - Buffer overflow in DataCell::putField\n");
}

}  // namespace
