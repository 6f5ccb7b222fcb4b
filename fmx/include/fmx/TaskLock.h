// The idle-task list's lock: recursive, a critical section on Windows and the recursive mutex
// elsewhere.
#pragma once

#include <memory>

namespace fmx {

class TaskLock {
public:
    TaskLock();
    ~TaskLock();
    TaskLock(const TaskLock&) = delete;
    TaskLock& operator=(const TaskLock&) = delete;

    void lock();
    void unlock();

private:
    struct Imp;
    std::unique_ptr<Imp> imp_;
};

class ScopedTaskLock {
public:
    explicit ScopedTaskLock(TaskLock& lock) : lock_(lock) { lock_.lock(); }
    ~ScopedTaskLock() { lock_.unlock(); }
    ScopedTaskLock(const ScopedTaskLock&) = delete;
    ScopedTaskLock& operator=(const ScopedTaskLock&) = delete;

private:
    TaskLock& lock_;
};

}  // namespace fmx
