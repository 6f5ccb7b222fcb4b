// The idle-task list's lock on the Mac: the recursive mutex.
#include <kstd/mutex.h>

#include "fmx/TaskLock.h"

namespace fmx {

struct TaskLock::Imp {
    kstd::mutex mutex;
};

TaskLock::TaskLock() : imp_(new Imp) {}

TaskLock::~TaskLock() = default;

void TaskLock::lock() { imp_->mutex.lock(); }

void TaskLock::unlock() { imp_->mutex.unlock(); }

}  // namespace fmx
