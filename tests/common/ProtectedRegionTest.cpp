/*
 * Runs small lambdas through runProtected and checks both the status it returns and where the
 * failure goes. A code raised with raiseFailure reaches the handler, while a ComError or a
 * standard exception comes out as text on standard error, which is captured around the call. The
 * other tests check the text of two report functions and the separator that ends a directory
 * argument.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/Frame.h"

namespace {

TEST(ProtectedRegion, TurnsEachKindOfFailureIntoStatusOne) {
    int seen = -1;
    auto onFailure = [&](FailureCode c) { seen = c.value; };
    EXPECT_EQ(runProtected([] {}, onFailure), 0);
    // Still the starting value, so success does not call the handler.
    EXPECT_EQ(seen, -1);

    EXPECT_EQ(runProtected([] { raiseFailure(7); }, onFailure), 1);
    EXPECT_EQ(seen, 7);

    testing::internal::CaptureStderr();
    EXPECT_EQ(runProtected([] { throw ComError(status::kInvalidPointer); }, onFailure), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "COM Error\nCode = 80004003\nMessage = Invalid pointer\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(runProtected([] { throw std::runtime_error("disk on fire"); }, onFailure), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error - disk on fire\n");
}

TEST(ProtectedRegion, UnexpectedCodesArePrintedAsOneRawByte) {
    testing::internal::CaptureStderr();
    reportUnexpectedCode(FailureCode{65});
    reportDocumentCreationFailure(0x8007000E);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unexpected char exception A\nFailed to create Document instance\nHRESULT = 8007000e\n");
}

}  // namespace

namespace {

TEST(DirectoryArguments, GetOneSeparatorAndEmptyMeansTheWorkingDirectory) {
    EXPECT_EQ(directoryWithSeparator("out"), "out/");
    EXPECT_EQ(directoryWithSeparator("out/"), "out/");
    EXPECT_EQ(directoryWithSeparator("/"), "/");
    EXPECT_EQ(directoryWithSeparator(""), "./");
}

}  // namespace
