// The recursive mutex over the system's threads library, and its scoped lock.
#pragma once

#include <pthread.h>

namespace kstd {

class mutex {
public:
    // Throws std::runtime_error when the system cannot make the mutex.
    mutex();
    ~mutex();
    mutex(const mutex&) = delete;
    mutex& operator=(const mutex&) = delete;

    // The owning thread may lock again; each lock needs its unlock.
    void lock();
    void unlock();

private:
    pthread_mutex_t mutex_;
};

class scoped_mutex_lock {
public:
    explicit scoped_mutex_lock(mutex& m, bool lock_now = true) : mutex_(m), locked_(lock_now)
    {
        if (lock_now)
            mutex_.lock();
    }
    ~scoped_mutex_lock()
    {
        if (locked_)
            mutex_.unlock();
    }
    scoped_mutex_lock(const scoped_mutex_lock&) = delete;
    scoped_mutex_lock& operator=(const scoped_mutex_lock&) = delete;

private:
    mutex& mutex_;
    bool locked_;
};

// The process-wide mutex that serialises every call into the system collation.
mutex& sCmpMutex();

} // namespace kstd
