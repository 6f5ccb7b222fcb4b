// A step of a test over large menus that must end in time: when it does not, the process ends
// with a line naming the step, so that a loop that never ends fails its test at once instead of
// stalling the run until the runner's timeout.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace mac::testing {

class Watchdog {
public:
    Watchdog(std::string step, std::chrono::seconds limit)
        : step_(std::move(step)), thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "%s did not end within %lld s\n", step_.c_str(), (long long)limit.count());
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string step_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;  // last: it reads the members above
};

// A named step of a test over large menus.
struct TimedStep {
    const char* what;
    std::function<void()> step;
};

// Runs the steps in order, each traced by its name and under a watchdog of `limit`; stops at a
// fatal failure, which the later steps would build on.
template <size_t N>
void RunTimedSteps(const TimedStep (&steps)[N], std::chrono::seconds limit)
{
    for (const TimedStep& step : steps) {
        SCOPED_TRACE(step.what);
        Watchdog watchdog(step.what, limit);
        step.step();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace mac::testing
