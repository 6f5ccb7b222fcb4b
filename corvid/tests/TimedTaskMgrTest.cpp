// Timed tasks: due order, missed tasks, rescheduling from inside a run, the manager's deferred
// task, failing tasks.
#include "corvid/DeferredTaskMgr.h"
#include "corvid/TimedTaskMgr.h"

#include "TestClock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace __Corvid__;
using TaskLink = TimedTaskMgr::TaskLink;

// The tests move a set wall clock in offsets from this base and let the deferred manager run,
// which is how the timed manager gets to check for due tasks. Tasks that run write to gLog; what
// happens to a task otherwise is told to its link. Each test then compares the two lists with
// literal text, and the counts of scheduled and deferred tasks with what should be left.
constexpr int64_t kT0 = 1000000;
std::vector<std::string> gLog;

// N names the task in the log. Record<2> due at At(5) and run at offset 6 logs "t2@5+1"; the cast
// drops any fraction of a second of lateness.
template <int N>
void Record(DateTime due, TimeDiff late, TaskLink&)
{
    gLog.push_back("t" + std::to_string(N) + "@" + std::to_string(due.Seconds() - kT0) + "+" +
                   std::to_string(int(late.Seconds())));
}

// Keeps its events apart from gLog, so a test can tell a task that ran from one that was missed or
// ended. A normal run adds nothing here.
struct RecordingLink : TaskLink {
    std::vector<std::string> events;
    void OnTaskEnd() override { events.push_back("end"); }
    void OnMissed(DateTime due, TimeDiff late) override
    {
        events.push_back("missed@" + std::to_string(due.Seconds() - kT0) + "+" + std::to_string(int(late.Seconds())));
    }
};

class TimedTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        gLog.clear();
        // Both clocks are set before the managers exist, so nothing read while creating them
        // depends on the real time.
        corvid_test::SetNow(kT0);
        corvid_test::SetTick(1);
        // The deferred manager is created first and destroyed last, because the timed manager
        // queues its checking task there.
        DeferredTaskMgr::Create();
        TimedTaskMgr::Create();
    }
    void TearDown() override
    {
        TimedTaskMgr::Destroy();
        DeferredTaskMgr::Destroy();
        corvid_test::UseRealClocks();
    }
    // One pass of the deferred manager, in which the checking task runs whatever is due at the set
    // time. Moving the clock alone runs nothing.
    static void Idle() { DeferredTaskMgr::GetInstance().Run(1); }
    static DateTime At(int64_t offset) { return DateTime(kT0 + offset); }
    // The manager's checking task is queued exactly while tasks are scheduled.
    static size_t DeferredTasks()
    {
        DeferredTaskMgr::GetInstance().Run(2);  // unlinks ended tasks, runs nothing
        return DeferredTaskMgr::GetInstance().TaskCount();
    }
};

TEST_F(TimedTaskTest, TasksWithinOneSecondRunInCreationOrder)
{
    struct Case {
        int64_t first, second;
        const char* order;
    } cases[] = {
        {5, 5, "t1@5+0 t2@5+0"},
        {6, 5, "t1@6+0 t2@5+1"},  // one second apart: creation order
        {7, 5, "t2@5+2 t1@7+0"},  // two seconds apart: due order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        gLog.clear();
        corvid_test::SetNow(kT0);
        TimedTaskMgr::AddTask(&Record<1>, At(c.first), TimeDiff(10));
        TimedTaskMgr::AddTask(&Record<2>, At(c.second), TimeDiff(10));
        // Standing at the later of the two due times makes both tasks due in the same pass, so the
        // log shows the manager's own order. With 7 and 5 the clock is at 7, and t2 is two seconds
        // late but well within its window of 10.
        corvid_test::SetNow(kT0 + std::max(c.first, c.second));
        Idle();
        std::string order;
        for (const std::string& entry : gLog)
            order += (order.empty() ? "" : " ") + entry;
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
    }
}

TEST_F(TimedTaskTest, ChainOfTasksOneSecondApartRunsEachOnce)
{
    // Ordered only by the one-second rule these three would form a cycle (c before b before a
    // before c); each must still run exactly once and leave the due order empty.
    TimedTaskMgr::AddTask(&Record<3>, At(2), TimeDiff(60));
    // Created with the latest due time first, so creation order and due order pull against each
    // other.
    TimedTaskMgr::AddTask(&Record<2>, At(1), TimeDiff(60));
    TimedTaskMgr::AddTask(&Record<1>, At(0), TimeDiff(60));
    corvid_test::SetNow(kT0 + 2);
    Idle();
    EXPECT_EQ(gLog.size(), 3u);
    // Sorted because only the number of runs and their lateness matter here, not which of the
    // three went first.
    std::sort(gLog.begin(), gLog.end());
    EXPECT_EQ(gLog, (std::vector<std::string>{"t1@0+2", "t2@1+1", "t3@2+0"}));
    EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
    EXPECT_EQ(DeferredTasks(), 0u);
}

TEST_F(TimedTaskTest, NotYetDueTasksWait)
{
    TimedTaskMgr::AddTask(&Record<1>, At(10), TimeDiff(1));
    corvid_test::SetNow(kT0 + 9);
    Idle();
    EXPECT_TRUE(gLog.empty());
    // A task is due from its exact second on, here with lateness 0.
    corvid_test::SetNow(kT0 + 10);
    Idle();
    EXPECT_EQ(gLog, std::vector<std::string>{"t1@10+0"});
}

TEST_F(TimedTaskTest, LateTaskRunsWithinWindowPlusOneSecondElseIsMissed)
{
    struct Case {
        double window;
        bool runs;
    } cases[] = {{5, false}, {9, true}};
    // At ten seconds late, a window of 5 allows only 6 and the task is missed, while a window of 9
    // allows exactly 10 and it runs, so the limit itself still counts as in time. Either way the
    // task leaves the schedule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        gLog.clear();
        corvid_test::SetNow(kT0);
        RecordingLink link;
        ASSERT_TRUE(TimedTaskMgr::AddTask(&Record<1>, At(0), TimeDiff(c.window), &link).scheduled);
        corvid_test::SetNow(kT0 + 10);
        Idle();
        EXPECT_EQ(gLog.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(link.events, c.runs ? std::vector<std::string>{} : std::vector<std::string>{"missed@0+10"});
        EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
    }
}

TEST_F(TimedTaskTest, SchedulingARecentPastDueTime)
{
    // Scheduling is stricter than running: ten seconds past due, a window of 11 is refused and 12
    // is accepted. A due time no more than one second past is accepted even with the windows of 1
    // and 0.
    struct Case {
        int64_t due;
        double window;
        bool created;
    } cases[] = {
        {-10, 10, false}, {-10, 11, false}, {-10, 12, true}, {-1, 1, true}, {0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.due << " " << c.window);
        TimedTaskMgr::TaskState state = TimedTaskMgr::AddTask(&Record<1>, At(c.due), TimeDiff(c.window));
        EXPECT_EQ(state.hasTask, c.created);
        EXPECT_EQ(state.scheduled, c.created);
    }
}

TEST_F(TimedTaskTest, InvalidDueTimeIsEpochAndInvalidWindowOneSecond)
{
    // The epoch lies kT0 seconds back, so the rule for past due times applies: a window of kT0 is
    // refused and kT0 + 2 accepted, as 10 and 12 are for ten seconds.
    EXPECT_FALSE(TimedTaskMgr::AddTask(&Record<1>, DateTime(), TimeDiff(kT0)).hasTask);
    EXPECT_TRUE(TimedTaskMgr::AddTask(&Record<1>, DateTime(), TimeDiff(kT0 + 2)).scheduled);
    EXPECT_TRUE(TimedTaskMgr::AddTask(&Record<2>, At(0), TimeDiff(TimeDiff::kInvalid)).scheduled);
    // The epoch task is now kT0 + 3 seconds late, exactly its window plus one. The invalid window
    // counts as one second, which allows two, so three is too late.
    corvid_test::SetNow(kT0 + 3);
    Idle();  // the epoch task runs within its window, the other is missed three seconds late
    EXPECT_EQ(gLog.size(), 1u);
}

TEST_F(TimedTaskTest, KeptTaskWaitsForSetTime)
{
    RecordingLink link;
    // The last argument keeps the task on its link although its due time is already missed.
    // Without it the same call would leave no task.
    TimedTaskMgr::TaskState state = TimedTaskMgr::AddTask(&Record<1>, At(-100), TimeDiff(1), &link, true);
    EXPECT_TRUE(state.hasTask);
    EXPECT_FALSE(state.scheduled);
    // A task that is kept but not scheduled gives the manager nothing to check.
    EXPECT_EQ(DeferredTasks(), 0u);
    state = link.SetTime(At(5), TimeDiff(1));
    EXPECT_TRUE(state.scheduled);
    EXPECT_EQ(DeferredTasks(), 1u);
    state = link.SetTime(At(-100), TimeDiff(1));  // missed already: unscheduled, no OnMissed
    EXPECT_TRUE(state.hasTask);
    EXPECT_FALSE(state.scheduled);
    EXPECT_TRUE(link.events.empty());
    EXPECT_EQ(DeferredTasks(), 0u);
}

void Repeats(DateTime due, TimeDiff, TaskLink& link)
{
    gLog.push_back("repeat@" + std::to_string(due.Seconds() - kT0));
    // Tested after the entry is added, so the third run sets no new time and the chain ends. The
    // next time is counted from the due time rather than the clock, so a late run would not shift
    // later ones.
    if (gLog.size() < 3)
        link.SetTime(DateTime(due.Seconds() + 60), TimeDiff(1));
}

void Cancels(DateTime, TimeDiff, TaskLink& link)
{
    gLog.push_back("cancel");
    // Removes the task during its own run. The true asks for OnTaskEnd; removal with false stays
    // silent.
    link.Remove(true);
}

TEST_F(TimedTaskTest, TaskReschedulesItselfThroughItsLink)
{
    TimedTaskMgr::AddTask(&Repeats, At(0), TimeDiff(1));  // no owner: a temporary link
    // Four passes for three runs: the last one shows that nothing is left to repeat.
    for (int minute = 0; minute < 4; ++minute) {
        corvid_test::SetNow(kT0 + 60 * minute);
        Idle();
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"repeat@0", "repeat@60", "repeat@120"}));
    EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 0u);
}

TEST_F(TimedTaskTest, TaskCancellingItselfEnds)
{
    RecordingLink link;
    TimedTaskMgr::AddTask(&Cancels, At(0), TimeDiff(1), &link);
    Idle();
    // The second pass shows that the cancelled task neither runs again nor ends twice.
    Idle();
    EXPECT_EQ(gLog, std::vector<std::string>{"cancel"});
    EXPECT_EQ(link.events, std::vector<std::string>{"end"});
    EXPECT_FALSE(link.HasTask());
}

TEST_F(TimedTaskTest, ManagersDeferredTaskExistsWhileTasksAreScheduled)
{
    RecordingLink a, b;
    TimedTaskMgr::AddTask(&Record<1>, At(50), TimeDiff(1), &a);
    TimedTaskMgr::AddTask(&Record<2>, At(60), TimeDiff(1), &b);
    EXPECT_EQ(DeferredTasks(), 1u);
    a.Remove(false);
    EXPECT_EQ(DeferredTasks(), 1u);
    b.Remove(false);
    EXPECT_EQ(DeferredTasks(), 0u);
    // A link whose task was removed can be given a new one, and that queues the checking task
    // again.
    TimedTaskMgr::AddTask(&Record<1>, At(50), TimeDiff(1), &a);
    EXPECT_EQ(DeferredTasks(), 1u);
    EXPECT_TRUE(a.events.empty());
}

TEST_F(TimedTaskTest, DestroyingTheManagerEndsScheduledTasks)
{
    RecordingLink a, b;
    TimedTaskMgr::AddTask(&Record<1>, At(50), TimeDiff(1), &a);
    TimedTaskMgr::AddTask(&Record<2>, At(60), TimeDiff(1), &b);
    TimedTaskMgr::Destroy();
    EXPECT_EQ(a.events, std::vector<std::string>{"end"});
    EXPECT_EQ(b.events, std::vector<std::string>{"end"});
    EXPECT_FALSE(a.HasTask());
    // TearDown destroys the manager once more, so one is put back for it.
    TimedTaskMgr::Create();
}

void Throws(DateTime, TimeDiff, TaskLink&)
{
    gLog.push_back("throw");
    throw std::runtime_error("task failed");
}

TEST_F(TimedTaskTest, FailingTaskLeavesTheManagerWorking)
{
    TimedTaskMgr::AddTask(&Throws, At(0), TimeDiff(1));
    // Due together with the failing task and created after it, so it has to run in the same pass,
    // after the exception. Its entry "t1@0+0" proves that: by the next pass it would be five
    // seconds late and missed.
    TimedTaskMgr::AddTask(&Record<1>, At(0), TimeDiff(1));
    TimedTaskMgr::AddTask(&Record<2>, At(5), TimeDiff(1));
    EXPECT_NO_THROW(Idle());
    EXPECT_EQ(TimedTaskMgr::ScheduledCount(), 1u);  // the failed task ran once and is done
    corvid_test::SetNow(kT0 + 5);
    Idle();  // the check stays queued for the task still due
    EXPECT_EQ(gLog, (std::vector<std::string>{"throw", "t1@0+0", "t2@5+0"}));
}

} // namespace
