// Installing and removing attention requests, as the foundation library's requests use them.
#include <mac/Notification.h>
#include <mac/testing/Notification.h>

#include <gtest/gtest.h>

namespace {

// The queue is shared by the whole process and holds addresses of records on a test's stack.
// Resetting after each test drops them before another test could see them.
class NotificationTest : public testing::Test {
protected:
    void SetUp() override { mac::testing::ResetNotifications(); }
    void TearDown() override { mac::testing::ResetNotifications(); }
};

TEST_F(NotificationTest, InstallThenRemove)
{
    NMRec record{};
    record.qType = nmType;
    record.nmMark = 1;
    ASSERT_EQ(NMInstall(&record), noErr);
    EXPECT_EQ(mac::testing::InstalledNotifications(), std::vector<NMRecPtr>{&record});
    EXPECT_EQ(NMRemove(&record), noErr);
    EXPECT_TRUE(mac::testing::InstalledNotifications().empty());

    auto calls = mac::testing::NotificationCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, mac::testing::NotificationCall::kInstall);
    // The log keeps the mark as it was at the call, so later changes to the record do not alter
    // it.
    EXPECT_EQ(calls[0].mark, 1);
    EXPECT_EQ(calls[1].kind, mac::testing::NotificationCall::kRemove);
}

TEST_F(NotificationTest, RefusedRequests)
{
    NMRec wrongType{};
    // Anything but nmType, which is 8, will do.
    wrongType.qType = 7;
    NMRec notInstalled{};
    notInstalled.qType = nmType;
    EXPECT_EQ(NMInstall(&wrongType), nmTypErr);
    EXPECT_EQ(NMInstall(nullptr), paramErr);
    EXPECT_EQ(NMRemove(&notInstalled), qErr);

    // Injected only after the refused installs above, since each NMInstall clears a pending error,
    // even when it fails for another reason.
    mac::testing::FailNextNotificationInstall(memFullErr);
    EXPECT_EQ(NMInstall(&notInstalled), memFullErr);
    EXPECT_TRUE(mac::testing::InstalledNotifications().empty());
    EXPECT_EQ(NMInstall(&notInstalled), noErr);  // the injected error is used once
    EXPECT_EQ(mac::testing::InstalledNotifications().size(), 1u);
}

}  // namespace
