#include "kstd/mutex.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Another thread takes and releases the mutex; one still held here would block it, and the
// test would time out.
void LockFromAnotherThread(kstd::mutex& m)
{
    std::thread t([&] {
        m.lock();
        m.unlock();
    });
    t.join();
}

TEST(MutexTest, SameThreadLocksAgainAndUnlocksAsOften)
{
    kstd::mutex m;
    m.lock();
    m.lock();
    m.unlock();
    m.unlock();
    LockFromAnotherThread(m);
}

TEST(MutexTest, ExcludesOtherThreads)
{
    kstd::mutex m;
    long counter = 0;
    std::atomic<bool> go{false};
    auto work = [&] {
        while (!go) {
        }
        for (int i = 0; i < 20000; ++i) {
            kstd::scoped_mutex_lock outer(m);
            kstd::scoped_mutex_lock inner(m);
            const long seen = counter;
            counter = seen + 1;
        }
    };
    std::thread a(work), b(work);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(40000, counter);
}

TEST(MutexTest, ScopedLockUnlocksOnException)
{
    kstd::mutex m;
    try {
        kstd::scoped_mutex_lock lock(m);
        throw std::runtime_error("leave the scope");
    } catch (const std::runtime_error&) {
    }
    LockFromAnotherThread(m);
}

TEST(MutexTest, ScopedLockWithoutTheFlagDoesNotTouchTheMutex)
{
    kstd::mutex m;
    {
        kstd::scoped_mutex_lock lock(m, false);
    }
    LockFromAnotherThread(m);
}

} // namespace
