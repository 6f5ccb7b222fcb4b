// Timed tasks: functions run once at a point in time, checked after the host's idle calls. A
// task found later than its run window allows is missed instead, and its owner hears of it.
#pragma once

#include "corvid/DateTime.h"
#include "corvid/FuncWrapper.h"

#include <cstddef>

namespace __Corvid__ {

class TimedTask;
namespace ttaskmgr {
class ManagerImp;
}

class TimedTaskMgr {
public:
    struct TaskState {
        bool hasTask;    // AddTask: a task was created
        bool scheduled;  // the task waits in the due order
    };

    // The owner's handle on one task; holds one reference to it while linked.
    class TaskLink {
    public:
        TaskLink() = default;
        TaskLink(const TaskLink&) = delete;
        TaskLink& operator=(const TaskLink&) = delete;
        virtual ~TaskLink();
        virtual void OnTaskEnd() {}
        virtual void OnMissed(DateTime due, TimeDiff late) {}

        // Reschedules the linked task; a due time already missed unschedules it.
        TaskState SetTime(DateTime due, TimeDiff window);
        // Cancels the linked task; OnTaskEnd when notify is set.
        void Remove(bool notify);
        // The task runs later without an owner.
        void Detach();
        bool HasTask() const { return fTask != nullptr; }

    private:
        friend class ttaskmgr::ManagerImp;
        TimedTask* fTask = nullptr;
    };

    using TaskFunc = FuncWrapper<void(DateTime, TimeDiff, TaskLink&)>;

    // Creates a task when due and window can be scheduled, or when a link is given and
    // keepWhenNotScheduled is set (then it waits unscheduled for SetTime).
    static TaskState AddTask(const TaskFunc& func, DateTime due, TimeDiff window, TaskLink* link = nullptr,
                             bool keepWhenNotScheduled = false);

    static void Create();
    static void Destroy();
    static bool Exists();
    // Tasks in the due order.
    static size_t ScheduledCount();
};

} // namespace __Corvid__
