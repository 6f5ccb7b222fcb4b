/*
 * Runs functions at a due time, through a singleton ManagerImp guarded by one mutex. Tasks wait in
 * fDue, sorted by due time, and a check queued with DeferredTaskMgr walks them on idle calls.
 * While a check runs (fRunning), scheduling changes are collected in fAdditions and fRemovals, and
 * FinishRun merges them afterwards. A TaskLink is the client's handle: it and its task point at
 * each other and the link holds one reference, so Link and Unlink change both sides together. A
 * waiting task without a link is kept alive by the manager's containers.
 */
#include "corvid/TimedTaskMgr.h"

#include "corvid/DeferredTaskMgr.h"
#include "corvid/Singleton.h"

#include <kstd/mutex.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace __Corvid__ {

class TimedTask : public RefCountedObj {
public:
    // A kScheduled task waits in the due order. During a check, kToAdd and kToRemove mean that the
    // task is listed in fAdditions or fRemovals. A kIdle task has no run ahead of it and can be
    // given a new time through its link.
    enum : int32_t { kScheduled = 0, kIdle = 1, kToAdd = 2, kToRemove = 3, kRunning = 4 };

    explicit TimedTask(const TimedTaskMgr::TaskFunc& func) : function(func), sequence(sNextSequence++) {}

    int32_t state = kIdle;
    TimedTaskMgr::TaskFunc function;
    // Creation number, used to settle ties. Add creates tasks with the manager's lock held, which
    // also guards the shared counter.
    uint32_t sequence;
    DateTime due = DateTime(0);
    TimeDiff window = TimeDiff(1);
    TimedTaskMgr::TaskLink* link = nullptr;
    bool inOrder = false;  // in the due order (its due time must not change while it is)

private:
    static inline uint32_t sNextSequence = 0;
};

namespace ttaskmgr {

// A strict order for the container: due time, then creation. The one-second tie rule is applied
// when choosing what runs (see Check).
struct DueOrder {
    bool operator()(const RefPtr<TimedTask>& a, const RefPtr<TimedTask>& b) const
    {
        if (a->due.Seconds() != b->due.Seconds())
            return a->due.Seconds() < b->due.Seconds();
        // Without this tie-break the set would take two tasks with the same due time for
        // duplicates and drop the second.
        return a->sequence < b->sequence;
    }
};

class ManagerImp : public DeferredTaskMgr::TaskLink, public Singleton<ManagerImp> {
public:
    ManagerImp();
    ~ManagerImp() override;

    TimedTaskMgr::TaskState Add(const TimedTaskMgr::TaskFunc& func, DateTime due, TimeDiff window,
                                TimedTaskMgr::TaskLink* link, bool keep);
    TimedTaskMgr::TaskState SetTime(TimedTaskMgr::TaskLink& link, DateTime due, TimeDiff window);
    void Remove(TimedTaskMgr::TaskLink& link, bool notify);
    void Detach(TimedTaskMgr::TaskLink& link);
    size_t ScheduledCount();
    // The check after each idle call.
    void Check();

    static void Link(TimedTaskMgr::TaskLink& link, TimedTask& task);
    static void Unlink(TimedTaskMgr::TaskLink& link);

private:
    static void CheckTask(unsigned char, DeferredTaskMgr::TaskLink&);
    // Normalises due and window; answers whether they can be scheduled now.
    static bool Normalise(DateTime& due, TimeDiff& window);

    void Insert(TimedTask& task);
    void Erase(TimedTask& task);
    void Schedule(TimedTask& task);
    void Unschedule(TimedTask& task);
    void RunOne(TimedTask& task, int64_t late);
    void FinishRun(const std::vector<RefPtr<TimedTask>>& handled);
    void RunOneLoggingFailure(TimedTask& task, int64_t late);
    static void Drop(std::vector<RefPtr<TimedTask>>& list, TimedTask& task);

    // Has to be re-entrant: Add calls Remove with the lock held, and Check keeps it while task
    // functions run, which may call back into the manager. Other threads wait until the check is
    // over.
    kstd::mutex fMutex;
    std::set<RefPtr<TimedTask>, DueOrder> fDue;
    std::vector<RefPtr<TimedTask>> fAdditions;
    std::vector<RefPtr<TimedTask>> fRemovals;
    bool fRunning = false;
};

ManagerImp::ManagerImp()
{
    fAdditions.reserve(32);
    fRemovals.reserve(32);
}

ManagerImp::~ManagerImp()
{
    {
        kstd::scoped_mutex_lock lock(fMutex, true);
        for (const RefPtr<TimedTask>& task : fDue) {
            task->inOrder = false;
            task->state = TimedTask::kToRemove;
            if (TimedTaskMgr::TaskLink* link = task->link) {
                // Unlinked before the callback, so OnTaskEnd sees an empty link; fDue still keeps
                // the task alive here.
                Unlink(*link);
                link->OnTaskEnd();
            }
        }
        fDue.clear();
        fAdditions.clear();
        fRemovals.clear();
    }
    // The manager is itself the link of the queued check, so the check is withdrawn before the
    // object goes.
    DeferredTaskMgr::TaskLink::Remove(0);
}

// The reference taken here belongs to the link and Unlink gives it back. The link must be empty on
// entry, or the reference to its earlier task would never be released.
void ManagerImp::Link(TimedTaskMgr::TaskLink& link, TimedTask& task)
{
    task.AddRef();
    link.fTask = &task;
    task.link = &link;
}

void ManagerImp::Unlink(TimedTaskMgr::TaskLink& link)
{
    TimedTask* task = link.fTask;
    link.fTask = nullptr;
    task->link = nullptr;
    // Comes last, because it may delete the task.
    task->Release();
}

// An invalid due time becomes 0 and is then judged like any past time; an invalid window becomes
// one second. A past time is accepted only if more than one second of the window is left: 5
// seconds late, a window of 10 passes (5 left) and a window of 6 does not (1 left).
bool ManagerImp::Normalise(DateTime& due, TimeDiff& window)
{
    if (!due.IsValid())
        due = DateTime(0);
    if (!window.IsValid())
        window = TimeDiff(1);
    DateTime now = DateTime::Now();
    if (!now.IsValid())
        return false;
    if (due >= now)
        return true;
    double lateness = double(now.Seconds()) - due.Seconds();
    return window.Seconds() - lateness > 1;
}

void ManagerImp::Insert(TimedTask& task)
{
    fDue.insert(RefPtr<TimedTask>(&task));
    task.inOrder = true;
}

// The caller must hold its own reference, since the set's may be the last one and inOrder is
// written after the erase. The lookup goes by due time and sequence, so due must still be the
// value used at insertion.
void ManagerImp::Erase(TimedTask& task)
{
    if (!task.inOrder)
        return;
    auto it = fDue.find(RefPtr<TimedTask>(&task));
    if (it != fDue.end() && it->get() == &task)
        fDue.erase(it);
    task.inOrder = false;
}

void ManagerImp::Drop(std::vector<RefPtr<TimedTask>>& list, TimedTask& task)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](const RefPtr<TimedTask>& t) { return t.get() == &task; }),
               list.end());
}

void ManagerImp::Schedule(TimedTask& task)
{
    if (!fRunning) {
        task.state = TimedTask::kScheduled;
        Insert(task);
        // One queued check serves all tasks, so it is only added when none is queued yet.
        if (!HasTask())
            DeferredTaskMgr::GetInstance().AddTask(&CheckTask, 0, DeferredTaskMgr::kIdleMask,
                                                   DeferredTaskMgr::kNoTimeout, this);
        return;
    }
    // During a check the task waits in fAdditions for FinishRun. A pending removal is cancelled
    // first, and a task already marked kToAdd is not listed a second time.
    if (task.state == TimedTask::kToRemove)
        Drop(fRemovals, task);
    if (task.state != TimedTask::kToAdd)
        fAdditions.push_back(RefPtr<TimedTask>(&task));
    task.state = TimedTask::kToAdd;
}

void ManagerImp::Unschedule(TimedTask& task)
{
    if (!fRunning) {
        task.state = TimedTask::kIdle;
        Erase(task);
        if (fDue.empty())
            DeferredTaskMgr::TaskLink::Remove(0);
        return;
    }
    // The change of state is enough to make the running check pass over the task; FinishRun then
    // takes it out of the order.
    if (task.state == TimedTask::kScheduled) {
        task.state = TimedTask::kToRemove;
        fRemovals.push_back(RefPtr<TimedTask>(&task));
    } else if (task.state == TimedTask::kToAdd) {
        Drop(fAdditions, task);
        task.state = TimedTask::kIdle;
    } else {
        // A running task is already among the handled ones, which FinishRun erases, so only its
        // state has to change.
        task.state = TimedTask::kIdle;
    }
}

// The result pairs whether a task was created with whether it is scheduled. A time that cannot be
// scheduled gives {true, false} when there is a link and keep is set, leaving an idle task for a
// later SetTime, and {false, false} otherwise.
TimedTaskMgr::TaskState ManagerImp::Add(const TimedTaskMgr::TaskFunc& func, DateTime due, TimeDiff window,
                                        TimedTaskMgr::TaskLink* link, bool keep)
{
    if (func.IsEmpty())
        return {false, false};
    bool schedulable = Normalise(due, window);
    if (!schedulable && !(link && keep))
        return {false, false};
    kstd::scoped_mutex_lock lock(fMutex, true);
    RefPtr<TimedTask> task(new TimedTask(func));
    if (link) {
        // A link owns one task: a task it held before is cancelled quietly.
        if (link->fTask)
            Remove(*link, false);
        Link(*link, *task);
    }
    if (schedulable) {
        task->due = due;
        task->window = window;
        Schedule(*task);
    }
    return {true, schedulable};
}

TimedTaskMgr::TaskState ManagerImp::SetTime(TimedTaskMgr::TaskLink& link, DateTime due, TimeDiff window)
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    TimedTask* task = link.fTask;
    if (!task)
        return {false, false};
    if (!Normalise(due, window)) {
        // A time that cannot be scheduled also cancels the earlier one, but the link keeps its
        // task.
        if (task->state != TimedTask::kIdle && task->state != TimedTask::kToRemove)
            Unschedule(*task);
        return {true, false};
    }
    if (!fRunning) {
        Erase(*task);
        task->due = due;
        task->window = window;
        // A task that was scheduled only needs to return to the order, since the check is already
        // queued; an idle one goes through Schedule, which queues it if need be.
        if (task->state == TimedTask::kScheduled)
            Insert(*task);
        else
            Schedule(*task);
    } else {
        // The due time is the order's key: leave the order before it changes.
        if (task->state == TimedTask::kToRemove)
            Drop(fRemovals, *task);
        // Erasing during a check is possible because Check walks its own copy of the order.
        Erase(*task);
        task->due = due;
        task->window = window;
        if (task->state != TimedTask::kToAdd)
            fAdditions.push_back(RefPtr<TimedTask>(task));
        task->state = TimedTask::kToAdd;
    }
    return {true, task->state == TimedTask::kScheduled || task->state == TimedTask::kToAdd};
}

void ManagerImp::Remove(TimedTaskMgr::TaskLink& link, bool notify)
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    if (!link.fTask)
        return;
    // Keeps the task alive past Unlink, which gives up the link's reference.
    RefPtr<TimedTask> task(link.fTask);
    Unlink(link);
    // The link is already empty here, so OnTaskEnd can use it for a new task without touching this
    // one.
    if (notify)
        link.OnTaskEnd();
    int32_t state = task->state;
    if (state == TimedTask::kScheduled || state == TimedTask::kToAdd || state == TimedTask::kRunning)
        Unschedule(*task);
}

// Separates the link without cancelling: a scheduled task still runs, held by the manager, while
// an idle one loses the link's reference.
void ManagerImp::Detach(TimedTaskMgr::TaskLink& link)
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    if (link.fTask)
        Unlink(link);
}

// Counts the due order only. During a check, tasks waiting in fAdditions are not included yet, and
// handled ones still in the order are.
size_t ManagerImp::ScheduledCount()
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    return fDue.size();
}

void ManagerImp::CheckTask(unsigned char, DeferredTaskMgr::TaskLink&)
{
    if (Exists())
        GetInstance().Check();
}

void ManagerImp::RunOne(TimedTask& task, int64_t late)
{
    TimedTaskMgr::TaskLink temporary;
    TimedTaskMgr::TaskLink* link = task.link;
    // A task without a link borrows a temporary one, so its function gets a link in every case and
    // can call SetTime on it to run again.
    if (!link) {
        Link(temporary, task);
        link = &temporary;
    }
    // Whatever the function does (even throw), the task leaves the running state and the
    // temporary link lets go of it.
    struct Settle {
        TimedTask& task;
        TimedTaskMgr::TaskLink& temporary;
        ~Settle()
        {
            if (temporary.fTask)
                Unlink(temporary);
            // Only kRunning is reset. A function that gave its task a new time left it in kToAdd,
            // and that state must survive for FinishRun to schedule it.
            if (task.state == TimedTask::kRunning)
                task.state = TimedTask::kIdle;
        }
    } settle{task, temporary};
    task.state = TimedTask::kRunning;
    task.function(task.due, TimeDiff(double(late)), *link);
}

void ManagerImp::Check()
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    // A callback may lead to another check on the same thread, which the re-entrant lock lets
    // through; it is turned away here.
    if (fRunning)
        return;
    fRunning = true;

    // The copy holds references, so a task removed by a callback stays valid for the rest of the
    // walk, and fDue may change meanwhile.
    std::vector<RefPtr<TimedTask>> order(fDue.begin(), fDue.end());
    std::vector<bool> done(order.size(), false);
    std::vector<RefPtr<TimedTask>> handled;
    // The run's bookkeeping is settled even when a task function throws, so that no task stays
    // running and the manager takes new tasks into the due order again.
    struct FinishGuard {
        ManagerImp& mgr;
        std::vector<RefPtr<TimedTask>>& handled;
        ~FinishGuard()
        {
            try {
                mgr.FinishRun(handled);
            } catch (...) {
                // only requeuing the check can fail (memory); the next scheduling queues it
            }
        }
    } finish{*this, handled};

    size_t first = 0;
    for (;;) {
        while (first < order.size() && done[first])
            ++first;
        if (first == order.size())
            break;
        // Tasks due within one second of the earliest one run in creation order.
        size_t pick = first;
        // With the clock past all of them, take due times 100, 101 and 102 with sequences 7, 3 and
        // 1. The first pass looks as far as 101 and picks sequence 3, the second picks 7, and the
        // task due at 102 comes last although it is the oldest.
        for (size_t j = first + 1; j < order.size() && order[j]->due.Seconds() <= order[first]->due.Seconds() + 1; ++j)
            if (!done[j] && order[j]->sequence < order[pick]->sequence)
                pick = j;
        TimedTask& task = *order[pick];
        // An earlier callback in this check removed the task or gave it a new time. It still
        // counts as handled, so that FinishRun clears any place it has in the order.
        if (task.state != TimedTask::kScheduled) {
            done[pick] = true;
            handled.push_back(order[pick]);
            continue;
        }
        DateTime now = DateTime::Now();
        if (!now.IsValid())
            break;
        int64_t late = int64_t(now.Seconds()) - task.due.Seconds();
        if (late < 0)
            break;
        done[pick] = true;
        handled.push_back(order[pick]);
        // One second of grace is added to the window: with a window of 10, a task 11 seconds late
        // still runs and one 12 seconds late is missed.
        if (double(late) > task.window.Seconds() + 1) {
            if (task.link)
                task.link->OnMissed(task.due, TimeDiff(double(late)));
            // OnMissed may have set a new time, which leaves kToAdd; only an untouched task
            // becomes idle.
            if (task.state == TimedTask::kScheduled)
                task.state = TimedTask::kIdle;
        } else {
            RunOneLoggingFailure(task, late);
        }
    }
}

// A timed task runs once, so one that throws is done like any other; the log says which one
// failed and the check goes on with the tasks due after it.
void ManagerImp::RunOneLoggingFailure(TimedTask& task, int64_t late)
{
    std::string what;
    try {
        RunOne(task, late);
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    char text[512];
    // snprintf cuts a long message to 511 characters and still terminates it.
    std::snprintf(text, sizeof text, "Timed task %p due at %d failed: %s", static_cast<const void*>(&task),
                  int(task.due.Seconds()), what.c_str());
    DeferredTaskMgr::ReportFailure(text);
}

// Merges what happened during the check, in a fixed sequence: handled tasks leave the order, then
// removed ones the walk may not have reached, and additions come last, so that a task that set
// itself a new time is put back after its old entry has gone.
void ManagerImp::FinishRun(const std::vector<RefPtr<TimedTask>>& handled)
{
    fRunning = false;
    for (const RefPtr<TimedTask>& task : handled) {
        Erase(*task);
        if (task->state == TimedTask::kScheduled || task->state == TimedTask::kRunning)
            task->state = TimedTask::kIdle;
    }
    for (const RefPtr<TimedTask>& task : fRemovals) {
        task->state = TimedTask::kIdle;
        Erase(*task);
    }
    for (const RefPtr<TimedTask>& task : fAdditions) {
        task->state = TimedTask::kScheduled;
        Insert(*task);
    }
    // The check stays queued only while some task is waiting.
    if (fDue.empty())
        DeferredTaskMgr::TaskLink::Remove(0);
    else if (!HasTask() && DeferredTaskMgr::Exists())
        DeferredTaskMgr::GetInstance().AddTask(&CheckTask, 0, DeferredTaskMgr::kIdleMask, DeferredTaskMgr::kNoTimeout,
                                               this);
    fAdditions.clear();
    fRemovals.clear();
    fAdditions.reserve(32);
    fRemovals.reserve(32);
}

} // namespace ttaskmgr

using ttaskmgr::ManagerImp;

TimedTaskMgr::TaskLink::~TaskLink()
{
    if (!fTask)
        return;
    // A link can outlive the manager and still hold its reference; Unlink is static and can give
    // it back without one.
    if (ManagerImp::Exists())
        ManagerImp::GetInstance().Remove(*this, false);
    else
        ManagerImp::Unlink(*this);
}

TimedTaskMgr::TaskState TimedTaskMgr::TaskLink::SetTime(DateTime due, TimeDiff window)
{
    if (!fTask || !ManagerImp::Exists())
        return {false, false};
    return ManagerImp::GetInstance().SetTime(*this, due, window);
}

void TimedTaskMgr::TaskLink::Remove(bool notify)
{
    if (ManagerImp::Exists())
        ManagerImp::GetInstance().Remove(*this, notify);
}

void TimedTaskMgr::TaskLink::Detach()
{
    if (ManagerImp::Exists())
        ManagerImp::GetInstance().Detach(*this);
}

TimedTaskMgr::TaskState TimedTaskMgr::AddTask(const TaskFunc& func, DateTime due, TimeDiff window, TaskLink* link,
                                              bool keepWhenNotScheduled)
{
    return ManagerImp::GetInstance().Add(func, due, window, link, keepWhenNotScheduled);
}

void TimedTaskMgr::Create()
{
    ManagerImp::Create();
}

void TimedTaskMgr::Destroy()
{
    ManagerImp::Destroy();
}

bool TimedTaskMgr::Exists()
{
    return ManagerImp::Exists();
}

size_t TimedTaskMgr::ScheduledCount()
{
    return ManagerImp::GetInstance().ScheduledCount();
}

} // namespace __Corvid__
