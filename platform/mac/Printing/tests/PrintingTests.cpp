// The printing stand-in's contract: a page format has paper only once a session gave it its
// default, every object is released once, and an injected failure hits one call.
#include <gtest/gtest.h>

#include "mac/Printing.h"
#include "mac/testing/Printing.h"

namespace {

// Resetting does not release objects, so the count afterwards catches any session or format a test
// forgot.
class PrintingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        mac::testing::ResetPrinting();
        EXPECT_EQ(mac::testing::LivePrintingObjects(), 0u);
    }
};

TEST_F(PrintingTest, DefaultPageFormatOfASession)
{
    PMPrintSession session = nullptr;
    PMPageFormat format = nullptr;
    ASSERT_EQ(PMCreateSession(&session), noErr);
    ASSERT_EQ(PMCreatePageFormat(&format), noErr);
    // Four different values, so the check of top below shows that a failed call leaves the
    // rectangle alone.
    PMRect r{1, 2, 3, 4};
    EXPECT_EQ(PMGetUnadjustedPaperRect(format, &r), kPMInvalidPageFormat) << "no paper before the default";
    EXPECT_EQ(r.top, 1);
    ASSERT_EQ(PMSessionDefaultPageFormat(session, format), noErr);
    ASSERT_EQ(PMGetUnadjustedPaperRect(format, &r), noErr);
    EXPECT_EQ(r.left, -18);
    EXPECT_EQ(r.bottom, 774);
    // Fractions like .5 and .25 are exact in binary, which lets the doubles be compared for
    // equality. The format gets the new paper only by asking the session again.
    mac::testing::SetDefaultPaper({-30.5, -12.25, 800, 600}, {0, 0, 760, 580});
    ASSERT_EQ(PMSessionDefaultPageFormat(session, format), noErr);
    ASSERT_EQ(PMGetUnadjustedPaperRect(format, &r), noErr);
    EXPECT_EQ(r.top, -30.5);
    ASSERT_EQ(PMGetUnadjustedPageRect(format, &r), noErr);
    EXPECT_EQ(r.right, 580);
    // The format is a live object but of the wrong kind, so it is refused as a session.
    EXPECT_EQ(PMSessionDefaultPageFormat(reinterpret_cast<PMPrintSession>(format), format), kPMInvalidPrintSession);
    EXPECT_EQ(PMRelease(format), noErr);
    EXPECT_EQ(PMRelease(format), kPMInvalidParameter) << "released twice";
    EXPECT_EQ(PMRelease(session), noErr);
}

TEST_F(PrintingTest, InjectedFailureHitsTheNextCallOnly)
{
    // Starts as a non-null dummy to show that a failed create sets the reference to null.
    PMPrintSession session = reinterpret_cast<PMPrintSession>(1);
    mac::testing::FailNextPrintingCall("PMCreateSession", -30870);
    EXPECT_EQ(PMCreateSession(&session), -30870);
    EXPECT_EQ(session, nullptr);
    ASSERT_EQ(PMCreateSession(&session), noErr);
    EXPECT_EQ(PMRelease(session), noErr);
    EXPECT_EQ(PMCreateSession(nullptr), kPMInvalidParameter);
}

}  // namespace
