/*
 * Runs queued functions after host calls, lowest priority number first, and keeps each queued
 * until it is ended through its link, passes its deadline or throws. AddTask appends to a priority
 * list and Run walks the lists, with RunTask deciding whether a task is due. Ending a task only
 * marks it and frees its link; its list entry goes when a walk reaches it or the manager is
 * destroyed. Tasks and links point at each other, so both directions are changed together under
 * fMutex.
 */
#include "corvid/DeferredTaskMgr.h"

#include "fmx/TickClock.h"

#include <cstdio>
#include <exception>

namespace __Corvid__ {

class DeferredTask : public RefCountedObj {
public:
    enum : int32_t { kPending = 0, kEnded = 1, kRunning = 2 };

    DeferredTask(const DeferredTaskMgr::TaskFunc& func, uint32_t mask, uint64_t deadline)
        : state(kPending), eventMask(mask), function(func), deadline(deadline), link(nullptr) {}

    // kRunning stops a nested walk from entering the task again, and kEnded tells the walk to
    // erase it.
    int32_t state;
    uint32_t eventMask;
    DeferredTaskMgr::TaskFunc function;
    uint64_t deadline;
    // Not owned: the link holds a reference to the task, not the reverse.
    DeferredTaskMgr::TaskLink* link;
};

// One walk over the lists; nested runs (a task that makes a host call) continue after the task
// the outer walk is on, and the outer walk then stops.
struct DeferredTaskMgr::Iteration {
    uint32_t priority = 0;
    TaskList::iterator pos;
    // Set by a nested walk on the one around it, which has then nothing left to visit.
    bool interrupted = false;
    Iteration* previous = nullptr;
};

DeferredTaskMgr::TaskLink::~TaskLink()
{
    // Reason 0 ends the task without calling OnTaskEnd, as any derived part of the link is already
    // destroyed here.
    if (fTask && DeferredTaskMgr::Exists())
        Remove(0);
}

void DeferredTaskMgr::TaskLink::Remove(int32_t reason)
{
    if (!DeferredTaskMgr::Exists())
        return;
    kstd::scoped_mutex_lock lock(DeferredTaskMgr::GetInstance().fMutex, true);
    if (fTask)
        EndTask(*fTask, reason);
}

void DeferredTaskMgr::TaskLink::Detach()
{
    if (!DeferredTaskMgr::Exists())
        return;
    kstd::scoped_mutex_lock lock(DeferredTaskMgr::GetInstance().fMutex, true);
    if (fTask)
        UnlinkTask(*this);
}

void DeferredTaskMgr::LinkTask(TaskLink& link, DeferredTask& task)
{
    task.AddRef();
    link.fTask = &task;
    task.link = &link;
}

void DeferredTaskMgr::UnlinkTask(TaskLink& link)
{
    DeferredTask* task = link.fTask;
    // Both pointers are cleared before Release, which may delete the task.
    link.fTask = nullptr;
    task->link = nullptr;
    task->Release();
}

void DeferredTaskMgr::EndTask(DeferredTask& task, int32_t reason)
{
    task.state = DeferredTask::kEnded;
    TaskLink* link = task.link;
    // Without a link there is nobody to tell. As unlinking comes before the callback, a second
    // EndTask stops here and the owner hears of the end once.
    if (!link)
        return;
    // Unlinking drops the link's reference, so this one keeps the task alive through the callback.
    // The link is already free then and can take a new task.
    RefPtr<DeferredTask> keep(&task);
    UnlinkTask(*link);
    if (reason != 0)
        link->OnTaskEnd(reason);
}

DeferredTaskMgr::DeferredTaskMgr() = default;

DeferredTaskMgr::~DeferredTaskMgr()
{
    if (fQueuedEver == 0)
        return;
    kstd::scoped_mutex_lock lock(fMutex, true);
    for (TaskList& list : fLists) {
        for (RefPtr<DeferredTask>& task : list) {
            // Waiting tasks report kQueueDestroyed to their owners; others that still have a link
            // are let go silently.
            if (task->state == DeferredTask::kPending)
                EndTask(*task, kQueueDestroyed);
            else if (task->link)
                EndTask(*task, 0);
        }
        list.clear();
    }
}

uint32_t DeferredTaskMgr::MaskForCallKind(unsigned char hostCallKind)
{
    switch (hostCallKind) {
    case 0: return kInitMask;
    case 1: return kIdleMask;
    case 3: return kExternalMask;
    case 4: return kShutdownMask;
    case 5: return kAppPrefsMask;
    // A mask of 0 matches no task, so a call of kind 2, for example, runs nothing.
    default: return 0;
    }
}

bool DeferredTaskMgr::AddTask(const TaskFunc& func, uint32_t priority, uint32_t eventMask, uint64_t timeout,
                              TaskLink* link)
{
    if (priority >= kPriorityCount || (eventMask & kAllMasks) == 0 || timeout == 0 || func.IsEmpty())
        return false;
    uint64_t now = fmx::GetTickMicroseconds();
    // Clamped to kNoTimeout, because now + timeout could wrap round to a deadline already in the
    // past.
    uint64_t deadline = timeout > kNoTimeout - now ? kNoTimeout : now + timeout;

    kstd::scoped_mutex_lock lock(fMutex, true);
    RefPtr<DeferredTask> task(new DeferredTask(func, eventMask, deadline));
    // Queued before the link is touched, so a failed insertion leaves the link's former task in
    // place.
    fLists[priority].push_back(task);
    if (link) {
        // A link owns one task: a task it held before ends quietly.
        if (link->fTask)
            EndTask(*link->fTask, 0);
        LinkTask(*link, *task);
    }
    ++fQueuedEver;
    return true;
}

size_t DeferredTaskMgr::TaskCount() const
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    size_t count = 0;
    for (const TaskList& list : fLists)
        count += list.size();
    return count;
}

void DeferredTaskMgr::Run(unsigned char hostCallKind)
{
    if (fQueuedEver == 0)
        return;
    // Held while task functions run. They may call AddTask, Remove or Run on the same thread, so
    // the lock has to admit its holder again.
    kstd::scoped_mutex_lock lock(fMutex, true);

    Iteration walk;
    walk.previous = fRunning;
    if (fRunning) {
        walk.priority = fRunning->priority;
        // If the outer walk is on the second of four tasks, the nested one starts at the third;
        // the running task's own entry is never erased by it.
        walk.pos = std::next(fRunning->pos);
        fRunning->interrupted = true;
    } else {
        walk.pos = fLists[0].begin();
    }
    // Resets fRunning on every way out, exceptions included, so it never points at a finished walk
    // on the stack.
    struct RestoreRunning {
        DeferredTaskMgr* mgr;
        Iteration* previous;
        ~RestoreRunning() { mgr->fRunning = previous; }
    } restore{this, walk.previous};
    fRunning = &walk;

    for (;;) {
        // A loop, not a single test, because several lists in a row can be empty.
        while (walk.pos == fLists[walk.priority].end()) {
            if (++walk.priority == kPriorityCount)
                return;
            walk.pos = fLists[walk.priority].begin();
        }
        bool ended = RunTaskEndingFailures(**walk.pos, hostCallKind, walk.priority);
        if (ended)
            walk.pos = fLists[walk.priority].erase(walk.pos);
        else
            ++walk.pos;
        // Tested after the erase, so a task that ended during a nested walk still leaves the list
        // before this walk stops.
        if (walk.interrupted)
            return;
    }
}

// A task whose function throws would fail the same way at every later call and hold up the
// tasks behind it: it is ended as if it had finished, and the log says which one failed.
bool DeferredTaskMgr::RunTaskEndingFailures(DeferredTask& task, unsigned char kind, uint32_t priority)
{
    try {
        return RunTask(task, kind);
    } catch (const std::exception& e) {
        LogFailedTask(task, kind, priority, e.what());
    } catch (...) {
        LogFailedTask(task, kind, priority, "unknown exception");
    }
    // The function may have ended the task itself before throwing, in which case nothing is left
    // to do.
    if (task.state != DeferredTask::kEnded)
        EndTask(task, 0);
    return true;
}

void DeferredTaskMgr::LogFailedTask(const DeferredTask& task, unsigned char kind, uint32_t priority, const char* what)
{
    char text[512];
    // A long message is cut to fit the buffer, terminator included.
    std::snprintf(text, sizeof text, "Deferred task %p (priority %u, events %u) failed after host call %u: %s; ended",
                  static_cast<const void*>(&task), unsigned(priority), unsigned(task.eventMask), unsigned(kind), what);
    ReportFailure(text);
}

namespace {
DeferredTaskMgr::FailureReporter gFailureReporter = nullptr;
}

void DeferredTaskMgr::SetFailureReporter(FailureReporter reporter) { gFailureReporter = reporter; }

void DeferredTaskMgr::ReportFailure(const char* text)
{
    if (gFailureReporter)
        gFailureReporter(text);
}

bool DeferredTaskMgr::RunTask(DeferredTask& task, unsigned char kind)
{
    if (task.state != DeferredTask::kPending)
        return task.state == DeferredTask::kEnded;
    if ((MaskForCallKind(kind) & task.eventMask) == 0)
        return false;
    // Reached only when the call kind matches, so an expired task stays queued until such a call,
    // then ends without a last run.
    if (fmx::GetTickMicroseconds() > task.deadline) {
        EndTask(task, kDeadlinePassed);
        return true;
    }

    // Declared before settle and so destroyed after it, keeping the task valid while settle reads
    // its state.
    RefPtr<DeferredTask> keep(&task);
    TaskLink temporary;
    TaskLink* link = task.link;
    // A task without an owner gets a link for this run, so that its function can still end it with
    // Remove.
    if (!link) {
        LinkTask(temporary, task);
        link = &temporary;
    }
    // Whatever the function does (even throw), the task leaves the running state and the
    // temporary link lets go of it, so it is neither stuck nor skipped at later calls.
    struct SettleTask {
        DeferredTask& task;
        TaskLink& temporary;
        ~SettleTask()
        {
            if (temporary.fTask)
                UnlinkTask(temporary);
            if (task.state == DeferredTask::kRunning)
                task.state = DeferredTask::kPending;
        }
    } settle{task, temporary};

    task.state = DeferredTask::kRunning;
    task.function(kind, *link);
    return task.state == DeferredTask::kEnded;
}

} // namespace __Corvid__
