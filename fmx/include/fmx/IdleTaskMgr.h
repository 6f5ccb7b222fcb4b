// Work deferred to the host's idle calls. The entry point runs the tasks on every idle call; a task
// stays queued until its Run answers true (or throws).
#pragma once

#include <list>


#include "fmx/Singleton.h"
#include "fmx/TaskLock.h"

namespace fmx {

class IdleTask {
public:
    virtual ~IdleTask() = default;
    // True: done, the task is deleted; false: keep it for the next idle call.
    virtual bool Run() = 0;
};

class IdleTaskMgr : public AbstractMgr<IdleTaskMgr> {
public:
    static IdleTaskMgr& CreateInstance();

    // Takes ownership when it answers true; null answers false. A task added while the tasks run
    // waits for the next idle call.
    bool AddTask(IdleTask* task) noexcept;
    // Runs every queued task once; does nothing when called from inside a task's run. Answers 1.
    int RunTasks();

    size_t TaskCount() const { return fTasks.size() + fPending.size(); }

    ~IdleTaskMgr() override;

private:
    friend class Singleton<IdleTaskMgr>;
    IdleTaskMgr() = default;

    TaskLock fLock;
    bool fRunning = false;
    std::list<IdleTask*> fTasks;
    std::list<IdleTask*> fPending;
};

}  // namespace fmx
