// Requests for the user's attention end by themselves after their time.
#include "corvid/DeferredTaskMgr.h"
#include "corvid/NotificationMgr.h"
#include "corvid/TimedTaskMgr.h"

#include "TestClock.h"

#include <mac/testing/Notification.h>

#include <gtest/gtest.h>

namespace {

using namespace __Corvid__;
using mac::testing::NotificationCall;

constexpr int64_t kT0 = 1000000;

class NotificationMgrTest : public testing::Test {
protected:
    // The clock is set before the managers exist, and they are created in the order of their use:
    // deferred tasks, then timed tasks, then notifications. TearDown destroys them in reverse, so
    // the notification manager can still withdraw its timed stop.
    void SetUp() override
    {
        mac::testing::ResetNotifications();
        corvid_test::SetNow(kT0);
        DeferredTaskMgr::Create();
        TimedTaskMgr::Create();
        NotificationMgr::Create();
    }
    void TearDown() override
    {
        NotificationMgr::Destroy();
        TimedTaskMgr::Destroy();
        DeferredTaskMgr::Destroy();
        corvid_test::UseRealClocks();
        mac::testing::ResetNotifications();
    }
    // Stands for one idle call from the host. Moving the clock ends nothing by itself; the request
    // stops during this call.
    static void Idle() { DeferredTaskMgr::GetInstance().Run(1); }
    static NotificationMgr& Mgr() { return NotificationMgr::GetInstance(); }
};

TEST_F(NotificationMgrTest, RequestEndsAfterItsTime)
{
    Mgr().RequestAttention(30);
    EXPECT_TRUE(Mgr().IsActive());
    ASSERT_EQ(mac::testing::InstalledNotifications().size(), 1u);
    EXPECT_EQ(mac::testing::InstalledNotifications()[0]->qType, 8);
    EXPECT_EQ(mac::testing::InstalledNotifications()[0]->nmMark, 1);
    // One second short of the 30 the request must still be active; at exactly 30 it ends and
    // leaves neither a notification nor a scheduled task.
    corvid_test::AdvanceNow(29);
    Idle();
    EXPECT_TRUE(Mgr().IsActive());
    corvid_test::AdvanceNow(1);
    Idle();
    EXPECT_FALSE(Mgr().IsActive());
    EXPECT_TRUE(mac::testing::InstalledNotifications().empty());
    EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
}

TEST_F(NotificationMgrTest, MissedStopStillEndsTheRequest)
{
    Mgr().RequestAttention(5);
    corvid_test::AdvanceNow(60);  // the idle calls stopped for a minute
    Idle();
    EXPECT_FALSE(Mgr().IsActive());
    EXPECT_TRUE(mac::testing::InstalledNotifications().empty());
}

TEST_F(NotificationMgrTest, NewRequestReplacesTheActiveOneAndZeroStops)
{
    Mgr().RequestAttention(5);
    Mgr().RequestAttention(100);
    EXPECT_EQ(mac::testing::InstalledNotifications().size(), 1u);
    // Ten seconds is past the first request's 5 but within the second's 100. Had the first stop
    // stayed scheduled, it would have ended the second request here.
    corvid_test::AdvanceNow(10);
    Idle();
    EXPECT_TRUE(Mgr().IsActive());
    Mgr().RequestAttention(0);
    EXPECT_FALSE(Mgr().IsActive());
    EXPECT_TRUE(mac::testing::InstalledNotifications().empty());
    EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
}

TEST_F(NotificationMgrTest, RefusedInstallStopsAtOnce)
{
    // The refusal must leave nothing behind: no active state and no stop waiting for a request
    // that was not installed.
    mac::testing::FailNextNotificationInstall(-108);
    Mgr().RequestAttention(30);
    EXPECT_FALSE(Mgr().IsActive());
    EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
}

TEST_F(NotificationMgrTest, LongRequestStopsAtTheLastValidTime)
{
    corvid_test::SetNow(DateTime::kMaximum - 10);
    // Adding this duration to the present would pass the largest valid time, so the stop is set to
    // that maximum, ten seconds ahead.
    Mgr().RequestAttention(0xFFFFFFFF);
    EXPECT_TRUE(Mgr().IsActive());
    corvid_test::SetNow(DateTime::kMaximum);
    Idle();
    EXPECT_FALSE(Mgr().IsActive());
}

TEST_F(NotificationMgrTest, DestroyingTheManagerEndsTheRequest)
{
    Mgr().RequestAttention(30);
    NotificationMgr::Destroy();
    EXPECT_TRUE(mac::testing::InstalledNotifications().empty());
    EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
    // Makes a manager again, so that TearDown finds the same set of managers as in the other
    // tests.
    NotificationMgr::Create();
}

} // namespace
