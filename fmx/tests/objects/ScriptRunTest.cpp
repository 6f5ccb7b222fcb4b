// Scripts run at once inside the host's idle call, or queued as idle tasks.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "fmx/ExecuteScriptTask.h"
#include "host/Calculation.h"

namespace fmx::testing {
namespace {

// Each test starts with one open database, its two scripts, a window on it and an empty phase
// list. Tests count runs as a difference from a reading taken before the request, so lines already
// in the host's log do not matter.
class ScriptRunTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        db_ = &Host().OpenDatabase("Orders.fmp12");
        Host().AddScript(*db_, "Log", {{::host::ScriptStep::kLog, "ran"}});
        Host().AddScript(*db_, "Wait", {{::host::ScriptStep::kPause, ""}});
        window_ = &Objects().OpenWindow(*db_, "Orders");
        phases_.clear();
    }
    void TearDown() override
    {
        // A test that closes the window itself must set window_ to null, or it would be closed a
        // second time here.
        if (window_)
            Objects().CloseWindow(*window_);
        HostTest::TearDown();
    }

    // The host's log of started scripts ("run <file>::<script> parameter ... control ...").
    static std::vector<std::string> Started()
    {
        std::vector<std::string> runs;
        for (const std::string& line : Host().Log().Topic("script"))
            if (line.rfind("run ", 0) == 0)
                runs.push_back(line);
        return runs;
    }
    static size_t Runs() { return Started().size(); }
    static std::string LastRun() { return Started().empty() ? "" : Started().back(); }
    static void RunIdleTasks()
    {
        // The scope object lasts to the end of the function, so RunTasks works while an idle call
        // is in progress, as it would in the host.
        __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, kCallIdle);
        IdleTaskMgr::GetInstance().RunTasks();
    }
    // The context must be the address of a std::vector<int>; the tests pass &phases_ together with
    // this function.
    static void Record(int phase, void* context) { static_cast<std::vector<int>*>(context)->push_back(phase); }

    ::host::Database* db_ = nullptr;
    ::host::HostWindow* window_ = nullptr;
    // The phases reported to Record, in order: a script that runs to its end gives 0 and then 1,
    // and one that never starts gives nothing.
    std::vector<int> phases_;
};

TEST_F(ScriptRunTest, InsideTheIdleCallAScriptRunsAtOnce)
{
    size_t before = Runs();
    __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, kCallIdle);
    // The script is stored as "Log" but asked for as "log", so this also checks that case is
    // ignored. The control value 2 appears as 3 in the host's log, as 0 appears as 1 in the next
    // test.
    EXPECT_EQ(Db(*db_).PerformScript("log", 2, nullptr, Record, &phases_), kScriptOK);
    EXPECT_EQ(Runs(), before + 1);
    EXPECT_EQ(LastRun(), "run Orders.fmp12::Log parameter \"\" control 3");
    EXPECT_EQ(phases_, (std::vector<int>{0, 1}));
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 0u);
}

TEST_F(ScriptRunTest, OutsideTheIdleCallAScriptIsQueuedAndRunsAtTheNextIdleCall)
{
    size_t before = Runs();
    DataAutoPtr parameter;
    TextAutoPtr text;
    text->Assign("p1", kEncoding_UTF8);
    LocaleAutoPtr locale;
    parameter->SetAsText(*text, *locale);
    EXPECT_EQ(Db(*db_).PerformScript("Log", 0, parameter.get(), Record, &phases_), kScriptOK);
    // Queueing alone neither starts the script nor reports a phase; both happen in RunIdleTasks
    // below.
    EXPECT_EQ(Runs(), before);
    EXPECT_TRUE(phases_.empty());
    RunIdleTasks();
    EXPECT_EQ(Runs(), before + 1);
    EXPECT_EQ(LastRun(), "run Orders.fmp12::Log parameter \"p1\" control 1");
    EXPECT_EQ(phases_, (std::vector<int>{0, 1}));
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 0u);
}

TEST_F(ScriptRunTest, TheScriptParameterNeedsACurrentDatabase)
{
    DataAutoPtr value;
    // With a database open but no script running, the call succeeds and gives an empty text. It
    // answers 1 only once the window and the database are closed.
    EXPECT_EQ(FmSession::GetCurrent().GetScriptParameter(*value), 0);
    EXPECT_EQ(::host::TextOf(*value), "");
    Objects().CloseWindow(*window_);
    window_ = nullptr;
    Host().CloseDatabase("Orders.fmp12");
    EXPECT_EQ(FmSession::GetCurrent().GetScriptParameter(*value), 1);
}

TEST_F(ScriptRunTest, UnknownScriptsAreNeitherRunNorQueued)
{
    // The name is looked up when the request is made, outside the idle call as well as inside it,
    // so the caller gets the error at once and no task is left behind.
    EXPECT_EQ(Db(*db_).PerformScript("Missing", 0, nullptr, Record, &phases_), kScriptNotFound);
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 0u);
    __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, kCallIdle);
    EXPECT_EQ(Db(*db_).PerformScript("Missing", 0, nullptr, Record, &phases_), kScriptNotFound);
    EXPECT_TRUE(phases_.empty());
}

TEST_F(ScriptRunTest, APausedScriptCountsAsIdleARunningOneDoesNot)
{
    FmSession session = FmSession::GetCurrent();
    EXPECT_TRUE(session.IsIdle(true));
    {
        __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, kCallIdle);
        // The block ends the idle call before the checks below, while the script stays paused at
        // its kPause step.
        EXPECT_EQ(Db(*db_).PerformScriptNow("Wait", 0, nullptr), kScriptOK);
    }
    EXPECT_TRUE(session.IsScriptPaused());
    EXPECT_TRUE(session.IsIdle(true));
    // The two queries differ for a paused script: it is no longer the active one, but it is still
    // the running one.
    EXPECT_TRUE(session.GetActiveScript().IsNull());
    FmScript running = session.GetRunningScript();
    ASSERT_FALSE(running.IsNull());
    EXPECT_EQ(NameOf(running), "Wait");
    // A paused script lets another run at once inside the idle call.
    size_t before = Runs();
    {
        __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, kCallIdle);
        EXPECT_EQ(Db(*db_).PerformScript("Log", 0, nullptr), kScriptOK);
    }
    EXPECT_EQ(Runs(), before + 1);
}

TEST_F(ScriptRunTest, AScriptQueuedWhileTheSessionIsBusyWaits)
{
    // The open modal makes the session busy, so even a request made inside the idle call is queued
    // instead of run.
    Objects().OpenModal();
    size_t before = Runs();
    {
        __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, kCallIdle);
        EXPECT_EQ(Db(*db_).PerformScript("Log", 0, nullptr), kScriptOK);  // busy: queued
    }
    // A task whose session is still busy stays in the list, so this idle call leaves the count at
    // 1. The same task runs once the modal is closed.
    RunIdleTasks();
    EXPECT_EQ(Runs(), before);
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 1u);
    Objects().CloseModal();
    RunIdleTasks();
    EXPECT_EQ(Runs(), before + 1);
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 0u);
}

TEST_F(ScriptRunTest, AQueuedScriptIsDroppedWhenItsDatabaseIsGone)
{
    size_t before = Runs();
    EXPECT_EQ(Db(*db_).PerformScript("Log", 0, nullptr, Record, &phases_), kScriptOK);
    // The request was accepted while the window was open. After the close, the task leaves the
    // list without starting the script or reporting a phase to Record.
    Objects().CloseWindow(*window_);
    window_ = nullptr;
    RunIdleTasks();
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 0u);
    EXPECT_EQ(Runs(), before);
    EXPECT_TRUE(phases_.empty());
}

// A function that scripts call from a calculation step: it asks for a script run while its
// caller runs.
struct WhileRunning {
    // The members are static because Call is registered as a plain function and has no object to
    // work on. The test must set database before the calling script runs.
    static inline FmDatabase database;
    // idle and status start with values the test does not expect, so it fails if Call is never
    // reached.
    static inline bool idle = true;
    static inline int status = -1;
    static inline std::string parameter;
    static errcode Call(int16_t, const ExprEnv*, const DataVect&, Data&)
    {
        idle = FmSession::GetCurrent().IsIdle(false);
        DataAutoPtr value;
        if (FmSession::GetCurrent().GetScriptParameter(*value) == 0)
            parameter = ::host::TextOf(*value);
        // The calling script is still running here, so the request is queued although the host's
        // idle call is in progress. The status is kScriptOK all the same, since queueing counts as
        // success.
        status = database.PerformScript("Log", 0, nullptr);
        return 0;
    }
};

TEST_F(ScriptRunTest, AScriptRequestedWhileAnotherRunsWaitsForItsEnd)
{
    QuadCharAutoPtr id('T', 'e', 's', 't');
    TextAutoPtr name, prototype;
    name->Assign("Test_Request");
    prototype->Assign("Test_Request");
    // The function is registered under *id and number 1; the call that unregisters it at the end
    // must name the same pair.
    ASSERT_EQ(ExprEnv::RegisterExternalFunction(*id, 1, *name, *prototype, 0, 0, 0, WhileRunning::Call), 0);
    Host().AddScript(*db_, "Caller", {{::host::ScriptStep::kCalc, "Test_Request()"}});
    WhileRunning::database = Db(*db_);
    size_t before = Runs();
    {
        __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, kCallIdle);
        DataAutoPtr parameter;
        ::host::SetText(*parameter, "from caller");
        EXPECT_EQ(Db(*db_).PerformScriptNow("Caller", 0, parameter.get()), kScriptOK);
    }
    EXPECT_FALSE(WhileRunning::idle);
    EXPECT_EQ(WhileRunning::parameter, "from caller");
    EXPECT_EQ(WhileRunning::status, kScriptOK);
    EXPECT_EQ(Runs(), before + 1);  // only the caller ran
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 1u);
    RunIdleTasks();
    EXPECT_EQ(Runs(), before + 2);
    EXPECT_EQ(LastRun(), "run Orders.fmp12::Log parameter \"\" control 1");
    ExprEnv::UnRegisterExternalFunction(*id, 1);
}

// Adds one more task from inside its run.
class ChainTask : public IdleTask {
public:
    // runs is kept by reference, so the counter must outlive each task that is still queued. The
    // follower is made with chain false, which ends the chain after one more task.
    explicit ChainTask(int& runs, bool chain) : runs_(runs), chain_(chain) {}
    bool Run() override
    {
        ++runs_;
        if (chain_)
            IdleTaskMgr::GetInstance().AddTask(new ChainTask(runs_, false));
        // The follower is already in the list at this point. If the nested call ran it, the test
        // would count 2 runs after the first pass instead of 1.
        IdleTaskMgr::GetInstance().RunTasks();  // a nested run does nothing
        return true;
    }

private:
    int& runs_;
    bool chain_;
};

// Lets the test check that an exception from one task does not leave RunTasks, and that the failed
// task is not kept for another try.
class ThrowingTask : public IdleTask {
public:
    bool Run() override { throw std::runtime_error("task failed"); }
};

TEST_F(ScriptRunTest, TasksAddedDuringARunWaitForTheNextIdleCall)
{
    int runs = 0;
    IdleTaskMgr& tasks = IdleTaskMgr::GetInstance();
    EXPECT_FALSE(tasks.AddTask(nullptr));
    ASSERT_TRUE(tasks.AddTask(new ChainTask(runs, true)));
    ASSERT_TRUE(tasks.AddTask(new ThrowingTask));
    // Two tasks are taken up, but the answer is 1 because the one that throws is not counted. The
    // one task left afterwards is the follower that ChainTask added.
    EXPECT_EQ(tasks.RunTasks(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tasks.TaskCount(), 1u);
    tasks.RunTasks();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(tasks.TaskCount(), 0u);
}

TEST_F(ScriptRunTest, QueuedTasksGoWithTheManager)
{
    EXPECT_EQ(Db(*db_).PerformScript("Log", 0, nullptr), kScriptOK);
    EXPECT_EQ(IdleTaskMgr::GetInstance().TaskCount(), 1u);
    // The task is still queued when the managers go. New ones are created afterwards so that
    // TearDown finds managers in place.
    DestroyManagers();  // the leak checker sees the task freed
    CreateManagers();
}

}  // namespace
}  // namespace fmx::testing
