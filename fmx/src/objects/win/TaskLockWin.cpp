// The idle-task list's lock on Windows: a critical section (recursive for its owning thread).
#include <windows.h>

#include "fmx/TaskLock.h"

namespace fmx {

struct TaskLock::Imp {
    CRITICAL_SECTION section;
};

TaskLock::TaskLock() : imp_(new Imp) { InitializeCriticalSection(&imp_->section); }

TaskLock::~TaskLock() { DeleteCriticalSection(&imp_->section); }

void TaskLock::lock() { EnterCriticalSection(&imp_->section); }

void TaskLock::unlock() { LeaveCriticalSection(&imp_->section); }

}  // namespace fmx
