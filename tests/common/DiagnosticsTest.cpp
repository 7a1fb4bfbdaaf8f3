/*
 * Compares the texts that the error reports write to standard error. Each test runs a report
 * through capture and checks what comes back, mostly as a whole, so line order, padding and blank
 * lines count too.
 */
#include <gtest/gtest.h>

#include "common/Diagnostics.h"

namespace {

// GoogleTest allows one stderr capture at a time, so calls must not be nested.
std::string capture(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

TEST(ComErrorReport, WithoutErrorInformationPrintsCodeAndMessageOnly) {
    EXPECT_EQ(capture([] { reportComError(ComError(status::kInvalidPointer)); }),
              "COM Error\nCode = 80004003\nMessage = Invalid pointer\n");
}

TEST(ComErrorReport, SourceAndDescriptionFollowWhenPresent) {
    EXPECT_EQ(capture([] { reportComError(ComError(status::kTypeMismatch, "XML DOM", "Attribute X is missing")); }),
              "COM Error\nCode = 80020005\nMessage = Type mismatch.\nSource = XML DOM\n"
              "Description = Attribute X is missing\n");
    // Empty texts print no line.
    EXPECT_EQ(capture([] { reportComError(ComError(status::kFail, "", "d")); }),
              "COM Error\nCode = 80004005\nMessage = Unspecified error\nDescription = d\n");
}

TEST(ComErrorReport, CodesWithoutTextUseTheFallbackFormats) {
    struct Case {
        HRESULT code;
        const char* message;
    };
    // The number after "#" is the code's distance from 0x80040200: 0x8004FFFF gives 0xFDFF, or
    // 65023. At distance 0 the hexadecimal form is used instead, which is not padded with zeros.
    const Case cases[] = {
        {0x80040201, "Message = IDispatch error #1"},
        {0x8004FFFF, "Message = IDispatch error #65023"},
        {0x80040200, "Message = Unknown error 0x80040200"},
        {0x12345678, "Message = Unknown error 0x12345678"},
        {0x0000000A, "Message = Unknown error 0xA"},
    };
    for (const auto& c : cases) {
        std::string out = capture([&] { reportComError(ComError(c.code)); });
        // The added line end makes the match complete; without it "#1" would also be found in
        // "#10".
        EXPECT_NE(out.find(std::string(c.message) + "\n"), std::string::npos) << out;
    }
}

TEST(ParseErrorReport, PrintsPresentFieldsAndAlwaysThePositions) {
    ParseError e;
    // The error code is set but does not appear in the expected text.
    e.errorCode = 5;
    e.reason = "bad thing";
    e.url = "in.xml";
    e.filepos = 42;
    e.line = 3;
    e.linepos = 7;
    EXPECT_EQ(capture([&] { reportParseError(e); }),
              "\nReason : \nbad thing\nFile URL : \nin.xml\nPosition in file = 42\n"
              "Line             = 3\nPosition in line = 7\n\n");
    // Without reason and URL their headings disappear too, while the three positions print as 0.
    ParseError empty;
    EXPECT_EQ(capture([&] { reportParseError(empty); }),
              "\nPosition in file = 0\nLine             = 0\nPosition in line = 0\n\n");
}

TEST(BufferOverflowReport, NamesTheOperation) {
    EXPECT_EQ(capture([] { reportBufferOverflow("DataCell::putField"); }),
              "Error - Buffer overflow in DataCell::putField\n");
}

}  // namespace
