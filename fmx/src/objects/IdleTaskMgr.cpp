/*
 * Owns a list of tasks and runs them in one pass per RunTasks call, deleting those that report
 * done or throw. AddTask takes ownership only when it returns true. Tasks added during a pass wait
 * in fPending until it ends.
 */
#include "fmx/IdleTaskMgr.h"

namespace fmx {

IdleTaskMgr& IdleTaskMgr::CreateInstance() { return Construct(); }

IdleTaskMgr::~IdleTaskMgr()
{
    ScopedTaskLock lock(fLock);
    for (IdleTask* task : fTasks)
        delete task;
    for (IdleTask* task : fPending)
        delete task;
}

bool IdleTaskMgr::AddTask(IdleTask* task) noexcept
{
    if (!task)
        return false;
    try {
        ScopedTaskLock lock(fLock);
        (fRunning ? fPending : fTasks).push_back(task);
        return true;
    } catch (...) {
        return false;
    }
}

int IdleTaskMgr::RunTasks()
{
    ScopedTaskLock lock(fLock);
    // The lock is recursive, so a task can call back in here on the same thread; fRunning stops a
    // nested pass that could delete the running task.
    if (fRunning || fTasks.empty())
        return 1;
    fRunning = true;
    for (auto it = fTasks.begin(); it != fTasks.end();) {
        bool done;
        try {
            done = (*it)->Run();
        } catch (...) {
            done = true;
        }
        if (done) {
            delete *it;
            it = fTasks.erase(it);
        } else {
            ++it;
        }
    }
    fTasks.splice(fTasks.end(), fPending);
    fRunning = false;
    return 1;
}

}  // namespace fmx
