#include "kstd/mutex.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr auto kPatience = std::chrono::seconds(5);

// Runs work on another thread and answers whether it returned in time. When it did not (it
// waits for a lock), release lets it go on, so that the thread is always joined.
template <class Work, class Release>
bool ReturnsInTime(Work work, Release release)
{
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread t([&] {
        work();
        done.set_value();
    });
    const bool inTime = returned.wait_for(kPatience) == std::future_status::ready;
    if (!inTime)
        release();
    t.join();
    return inTime;
}

// Whether another thread can take and release the mutex now, that is, whether this thread
// holds it no more.
bool FreeForOtherThreads(kstd::mutex& m)
{
    return ReturnsInTime(
        [&] {
            m.lock();
            m.unlock();
        },
        [&] { m.unlock(); });
}

TEST(MutexTest, SameThreadLocksAgainAndUnlocksAsOften)
{
    kstd::mutex m;
    m.lock();
    m.lock();
    m.unlock();
    m.unlock();
    EXPECT_TRUE(FreeForOtherThreads(m));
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
    EXPECT_TRUE(FreeForOtherThreads(m));
}

TEST(MutexTest, ScopedLockWithoutTheFlagDoesNotTouchTheMutex)
{
    // Another thread holds the mutex: a scoped lock that locked (even to unlock at once) would
    // wait for it.
    kstd::mutex m;
    std::promise<void> held, letGo;
    std::thread holder([&] {
        kstd::scoped_mutex_lock lock(m);
        held.set_value();
        letGo.get_future().wait();
    });
    held.get_future().wait();
    bool released = false;
    auto release = [&] {
        if (!released)
            letGo.set_value();
        released = true;
    };
    EXPECT_TRUE(ReturnsInTime([&] { kstd::scoped_mutex_lock lock(m, false); }, release));
    release();
    holder.join();
}

} // namespace
