// Deferred tasks: small jobs that run right after the host's calls into the plug-in, by priority,
// after every host call whose kind is in their event mask, until ended or past their time limit.
#pragma once

#include "corvid/FuncWrapper.h"
#include <kstd/mutex.h>
#include "corvid/RefCountedObj.h"
#include "corvid/Singleton.h"

#include <cstdint>
#include <list>

namespace __Corvid__ {

class DeferredTask;

class DeferredTaskMgr : public Singleton<DeferredTaskMgr> {
public:
    // The owner's handle on one task; holds one reference to it while linked.
    class TaskLink {
    public:
        TaskLink() = default;
        TaskLink(const TaskLink&) = delete;
        TaskLink& operator=(const TaskLink&) = delete;
        virtual ~TaskLink();
        // Told why the linked task ended (never for reason 0).
        virtual void OnTaskEnd(int32_t reason) {}

        // Ends the linked task; reason 0 means no OnTaskEnd call.
        void Remove(int32_t reason);
        // Lets the task run on without an owner.
        void Detach();
        bool HasTask() const { return fTask != nullptr; }

    private:
        friend class DeferredTaskMgr;
        DeferredTask* fTask = nullptr;
    };

    using TaskFunc = FuncWrapper<void(unsigned char, TaskLink&)>;

    // Event mask bits, by the host call kind they follow.
    enum : uint32_t {
        kInitMask = 1,        // kind 0
        kShutdownMask = 2,    // kind 4
        kAppPrefsMask = 4,    // kind 5
        kIdleMask = 8,        // kind 1
        kExternalMask = 16,   // kind 3
        kAllMasks = 31,
    };
    // Reasons OnTaskEnd hears.
    enum : int32_t { kDeadlinePassed = -1, kQueueDestroyed = -2 };
    static constexpr uint64_t kNoTimeout = ~uint64_t(0);
    static constexpr uint32_t kPriorityCount = 10;

    DeferredTaskMgr();
    ~DeferredTaskMgr();

    // Queues func; false (nothing queued) for a priority above 9, a mask without a known bit or
    // a zero timeout (microseconds).
    bool AddTask(const TaskFunc& func, uint32_t priority, uint32_t eventMask, uint64_t timeout,
                 TaskLink* link = nullptr);
    // Runs the tasks that follow a host call of this kind. A task that throws is ended and logged.
    void Run(unsigned char hostCallKind);

    // Who is told of a task that failed (the log sets itself when it starts); null: no one.
    using FailureReporter = void (*)(const char* text);
    static void SetFailureReporter(FailureReporter reporter);
    static void ReportFailure(const char* text);

    // The mask bit of a host call kind; 0 for kinds that run nothing.
    static uint32_t MaskForCallKind(unsigned char hostCallKind);
    // Number of tasks in the lists (ended ones not yet unlinked included).
    size_t TaskCount() const;

private:
    using TaskList = std::list<RefPtr<DeferredTask>>;
    struct Iteration;

    bool RunTask(DeferredTask& task, unsigned char kind);
    static void EndTask(DeferredTask& task, int32_t reason);
    bool RunTaskEndingFailures(DeferredTask& task, unsigned char kind, uint32_t priority);
    void LogFailedTask(const DeferredTask& task, unsigned char kind, uint32_t priority, const char* what);
    static void LinkTask(TaskLink& link, DeferredTask& task);
    static void UnlinkTask(TaskLink& link);

    mutable kstd::mutex fMutex;
    uint32_t fQueuedEver = 0;
    TaskList fLists[kPriorityCount];
    Iteration* fRunning = nullptr;
};

} // namespace __Corvid__
