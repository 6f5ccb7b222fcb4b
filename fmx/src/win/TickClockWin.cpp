// The task clocks' microseconds from the system's 32-bit millisecond tick count. A thread timer
// reads the count at least once between wraps (every 28 days, which the system caps at its
// longest period), so no wrap is missed while the host's loop runs.
#include "fmx/TickClock.h"

#include "TickCounter.h"

#include <windows.h>

namespace fmx {

namespace {

constexpr UINT kTimerPeriod = 2419200000u;  // 28 days

uint32_t SystemTicks() { return GetTickCount(); }

class TickCounter {
public:
    ~TickCounter() { StopTimer(); }

    void Start(TickSource source)
    {
        StopTimer();
        source_ = source ? source : &SystemTicks;
        last_ = source_();
        count_ = last_;
        started_ = true;
        timer_ = SetTimer(nullptr, 0, kTimerPeriod, &TickTimerProc);
    }

    uint64_t Read()
    {
        if (!started_)
            Start(nullptr);
        else if (!timer_)
            timer_ = SetTimer(nullptr, 0, kTimerPeriod, &TickTimerProc);
        Advance();
        return count_;
    }

    // The count stays; the timer comes back with the next reading.
    void Release()
    {
        if (started_)
            Advance();
        StopTimer();
    }

private:
    static VOID CALLBACK TickTimerProc(HWND, UINT, UINT_PTR, DWORD);

    // Adds the milliseconds since the last reading; the unsigned difference carries over a wrap.
    void Advance()
    {
        const uint32_t now = source_();
        count_ += uint32_t(now - last_);
        last_ = now;
    }

    void StopTimer()
    {
        if (timer_)
            KillTimer(nullptr, timer_);
        timer_ = 0;
    }

    TickSource source_ = &SystemTicks;
    uint64_t count_ = 0;
    uint32_t last_ = 0;
    UINT_PTR timer_ = 0;
    bool started_ = false;
};

TickCounter gCounter;

VOID CALLBACK TickCounter::TickTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    gCounter.Advance();
    gCounter.StopTimer();
    gCounter.timer_ = SetTimer(nullptr, 0, kTimerPeriod, &TickTimerProc);
}

}  // namespace

void UseTickSource(TickSource source) { gCounter.Start(source); }

uint64_t TickMilliseconds() { return gCounter.Read(); }

uint64_t GetTickMicroseconds() { return TickMilliseconds() * 1000; }

void ReleaseTickTimer() { gCounter.Release(); }

}  // namespace fmx
