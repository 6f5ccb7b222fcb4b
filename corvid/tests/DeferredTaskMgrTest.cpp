// Deferred tasks: masks, priorities, deadlines, links, nested runs and failing tasks.
#include "corvid/DeferredTaskMgr.h"

#include "TestClock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace __Corvid__;
using TaskLink = DeferredTaskMgr::TaskLink;

// What the tasks did, in order. They are plain functions without a state of their own, so they
// share this log, which SetUp clears.
std::vector<std::string> gLog;

// Logs its number and the kind of host call that ran it: "t2/1" is task 2 after a call of kind 1.
template <int N>
void Record(unsigned char kind, TaskLink&)
{
    gLog.push_back("t" + std::to_string(N) + "/" + std::to_string(kind));
}

// Ends its own task while it is running, with a reason that an owner's link can record.
void EndItself(unsigned char, TaskLink& link)
{
    gLog.push_back("end");
    link.Remove(5);
}

void Throws(unsigned char, TaskLink&)
{
    gLog.push_back("throw");
    throw std::runtime_error("task failed");
}

// Keeps the reasons its task was ended with, so that a test can tell a reported end from a silent
// one.
struct RecordingLink : TaskLink {
    std::vector<int> reasons;
    void OnTaskEnd(int32_t reason) override { reasons.push_back(reason); }
};

class DeferredTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        gLog.clear();
        // Set before the queue is made, so deadlines start from a known tick: a timeout of 100
        // ends at 1100.
        corvid_test::SetTick(1000);
        DeferredTaskMgr::Create();
    }
    void TearDown() override
    {
        // One test destroys the queue itself.
        if (DeferredTaskMgr::Exists())
            DeferredTaskMgr::Destroy();
        corvid_test::UseRealClocks();
    }
    DeferredTaskMgr& Mgr() { return DeferredTaskMgr::GetInstance(); }
};

// Each case breaks one rule: priority 10 is above the highest, 9; mask 0 is empty; mask 32 has
// none of the five known bits; timeout 0 leaves no time. Mask 33 passes further down because bit 1
// remains once 32 is ignored.
TEST_F(DeferredTaskTest, RefusesInvalidArguments)
{
    struct Case {
        uint32_t priority;
        uint32_t mask;
        uint64_t timeout;
    } cases[] = {{10, 8, 1}, {0, 0, 1}, {0, 32, 1}, {0, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.priority << " " << c.mask << " " << c.timeout);
        EXPECT_FALSE(Mgr().AddTask(&Record<1>, c.priority, c.mask, c.timeout));
    }
    EXPECT_FALSE(Mgr().AddTask(DeferredTaskMgr::TaskFunc(), 0, 8, 1));
    EXPECT_EQ(Mgr().TaskCount(), 0u);
    EXPECT_TRUE(Mgr().AddTask(&Record<1>, 9, 33, 1));  // bits above the known five are ignored
}

// Each of the five bits answers to one kind of call, and mask 31 to all five kinds together. Kinds
// 2 and 6 run nothing.
TEST_F(DeferredTaskTest, RunsAfterTheHostCallsOfItsMask)
{
    // Host call kinds 0 to 6 and whether a task of each mask runs after them.
    struct Case {
        uint32_t mask;
        const char* runsAfter;  // one character per kind 0..6
    } cases[] = {
        {1, "1000000"}, {2, "0000100"}, {4, "0000010"}, {8, "0100000"}, {16, "0001000"}, {31, "1101110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Declared inside the loop: its destruction ends the task, so the next mask starts with an
        // empty queue.
        TaskLink link;
        ASSERT_TRUE(Mgr().AddTask(&Record<1>, 0, c.mask, DeferredTaskMgr::kNoTimeout, &link));
        std::string ran;
        for (unsigned char kind = 0; kind <= 6; ++kind) {
            gLog.clear();
            Mgr().Run(kind);
            ran += gLog.empty() ? '0' : '1';
        }
        EXPECT_EQ(ran, c.runsAfter);
    }
}

// Lower numbers run first, and tasks of equal priority keep the order in which they were added: 1
// before 2, both at priority 3.
TEST_F(DeferredTaskTest, PriorityZeroFirstThenQueueOrder)
{
    Mgr().AddTask(&Record<1>, 3, 8, 100);
    Mgr().AddTask(&Record<2>, 3, 8, 100);
    Mgr().AddTask(&Record<3>, 0, 8, 100);
    Mgr().AddTask(&Record<4>, 9, 8, 100);
    Mgr().Run(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"t3/1", "t1/1", "t2/1", "t4/1"}));
}

// The deadline is tick 1100. At 1100 the task still runs, at 1101 it is late. Lateness is noticed
// by a run that matches the mask, so the call of kind 3 neither ends the task nor reports it.
TEST_F(DeferredTaskTest, DeadlinePassedEndsTheTaskWithoutRunningIt)
{
    RecordingLink link;
    ASSERT_TRUE(Mgr().AddTask(&Record<1>, 0, 8, 100, &link));
    corvid_test::AdvanceTick(100);  // exactly at the deadline: still runs
    Mgr().Run(1);
    EXPECT_EQ(gLog.size(), 1u);
    corvid_test::AdvanceTick(1);
    Mgr().Run(3);  // not a matching call: nothing happens
    EXPECT_TRUE(link.reasons.empty());
    Mgr().Run(1);
    EXPECT_EQ(gLog.size(), 1u);
    EXPECT_EQ(link.reasons, std::vector<int>{DeferredTaskMgr::kDeadlinePassed});
    EXPECT_FALSE(link.HasTask());
    EXPECT_EQ(Mgr().TaskCount(), 0u);
}

// The second task's start tick of 1000 plus its timeout would go past 64 bits. A sum that wrapped
// round would be a small deadline, long passed at the highest tick, and the task would not run.
TEST_F(DeferredTaskTest, LongestTimeoutNeverExpires)
{
    ASSERT_TRUE(Mgr().AddTask(&Record<1>, 0, 8, DeferredTaskMgr::kNoTimeout));
    ASSERT_TRUE(Mgr().AddTask(&Record<2>, 0, 8, DeferredTaskMgr::kNoTimeout - 500));  // saturates
    corvid_test::SetTick(~uint64_t(0));
    Mgr().Run(1);
    EXPECT_EQ(gLog.size(), 2u);
}

// The second run finds nothing to do. The owner hears its reason, 5, exactly once, and the task
// without an owner can use the link it is handed in the same way.
TEST_F(DeferredTaskTest, TaskEndingItselfRunsOnce)
{
    ASSERT_TRUE(Mgr().AddTask(&EndItself, 0, 8, 100));  // no owner: runs with a temporary link
    RecordingLink owner;
    ASSERT_TRUE(Mgr().AddTask(&EndItself, 1, 8, 100, &owner));
    Mgr().Run(1);
    Mgr().Run(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"end", "end"}));
    EXPECT_EQ(owner.reasons, std::vector<int>{5});
    EXPECT_EQ(Mgr().TaskCount(), 0u);
}

// Three ways to part from a task: Remove ends it, Detach lets it go on without the link, and
// destroying the link ends it. The inner block makes both local links go before the run.
TEST_F(DeferredTaskTest, LinkRemoveDetachAndDestruction)
{
    RecordingLink removed;
    Mgr().AddTask(&Record<1>, 0, 8, 100, &removed);
    removed.Remove(0);  // reason 0: no OnTaskEnd
    {
        TaskLink detached;
        Mgr().AddTask(&Record<2>, 0, 8, 100, &detached);
        detached.Detach();
        EXPECT_FALSE(detached.HasTask());
        TaskLink destroyed;
        Mgr().AddTask(&Record<3>, 0, 8, 100, &destroyed);
    }
    Mgr().Run(1);
    EXPECT_EQ(gLog, std::vector<std::string>{"t2/1"});  // only the detached task goes on
    EXPECT_TRUE(removed.reasons.empty());
}

// Destroying the queue reports the end to each link and leaves it without a task, whatever the
// task's mask or priority.
TEST_F(DeferredTaskTest, DestroyingTheQueueEndsPendingTasks)
{
    RecordingLink first, second;
    Mgr().AddTask(&Record<1>, 0, 8, 100, &first);
    Mgr().AddTask(&Record<2>, 5, 16, 100, &second);
    DeferredTaskMgr::Destroy();
    EXPECT_EQ(first.reasons, std::vector<int>{DeferredTaskMgr::kQueueDestroyed});
    EXPECT_EQ(second.reasons, std::vector<int>{DeferredTaskMgr::kQueueDestroyed});
    EXPECT_FALSE(first.HasTask());
    first.Remove(1);  // links outliving the queue do nothing
}

// Runs the queue again from inside a task, with the same kind of call.
void Nests(unsigned char kind, TaskLink&)
{
    gLog.push_back("outer-begin");
    DeferredTaskMgr::GetInstance().Run(kind);
    gLog.push_back("outer-end");
}

// The inner run takes up the queue behind the task that started it. Nests therefore does not call
// itself again, task 1 is not repeated, and tasks 2 and 3 run inside it; the outer run then does
// not repeat them.
TEST_F(DeferredTaskTest, NestedRunContinuesAfterTheRunningTask)
{
    Mgr().AddTask(&Record<1>, 0, 8, 100);
    Mgr().AddTask(&Nests, 0, 8, 100);
    Mgr().AddTask(&Record<2>, 0, 8, 100);
    Mgr().AddTask(&Record<3>, 4, 8, 100);
    Mgr().Run(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"t1/1", "outer-begin", "t2/1", "t3/1", "outer-end"}));
}

// The exception stays inside Run, and the next task runs in the same pass. The failed task leaves
// the queue without a report to its link. Task 1 did not end itself, so it stays queued, runs
// again in the second pass and is the one task counted at the end.
TEST_F(DeferredTaskTest, FailingTaskIsEndedAndTheQueueGoesOn)
{
    RecordingLink link;
    Mgr().AddTask(&Throws, 0, 8, 100, &link);
    Mgr().AddTask(&Record<1>, 1, 8, 100);
    EXPECT_NO_THROW(Mgr().Run(1));
    EXPECT_EQ(gLog, (std::vector<std::string>{"throw", "t1/1"}));
    EXPECT_TRUE(link.reasons.empty());  // ended as a task that finished
    gLog.clear();
    Mgr().Run(1);
    EXPECT_EQ(gLog, std::vector<std::string>{"t1/1"});
    EXPECT_EQ(Mgr().TaskCount(), 1u);
}

} // namespace
