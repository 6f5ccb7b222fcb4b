// The wall clock and the microsecond clock, each following the machine's clock until a test
// sets it.
#include <mac/CFDate.h>
#include <mac/DriverServices.h>
#include <mac/testing/CFTime.h>

#include <chrono>
#include <mutex>

// 11323 days of 86400 seconds. The extern declaration in CFDate.h gives this const external
// linkage, which a namespace-scope const would not have by itself.
const CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;

namespace {

// One lock guards both clocks, which are set independently. wall and micros count only while their
// flag is true.
struct Clocks {
    std::mutex lock;
    bool wallSet = false;
    CFAbsoluteTime wall = 0;
    bool microsSet = false;
    UInt64 micros = 0;
};

Clocks& TheClocks()
{
    static Clocks clocks;
    return clocks;
}

CFAbsoluteTime MachineWallTime()
{
    using namespace std::chrono;
    double since1970 = duration<double>(system_clock::now().time_since_epoch()).count();
    return since1970 - kCFAbsoluteTimeIntervalSince1970;
}

UInt64 MachineMicroseconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the machine's time of day is changed, so differences
    // between two readings stay meaningful.
    return UInt64(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

CFAbsoluteTime CFAbsoluteTimeGetCurrent(void)
{
    Clocks& c = TheClocks();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.wallSet ? c.wall : MachineWallTime();
}

void Microseconds(UnsignedWide* microTickCount)
{
    if (!microTickCount)
        return;
    Clocks& c = TheClocks();
    UInt64 now;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        now = c.microsSet ? c.micros : MachineMicroseconds();
    }
    // Splits the 64-bit count into halves: 0x100000005 gives lo 5 and hi 1.
    microTickCount->lo = UInt32(now);
    microTickCount->hi = UInt32(now >> 32);
}

namespace mac::testing {

void SetAbsoluteTime(CFAbsoluteTime at)
{
    Clocks& c = TheClocks();
    std::lock_guard<std::mutex> guard(c.lock);
    c.wallSet = true;
    c.wall = at;
}

void SetUnixTime(double secondsSince1970)
{
    // Takes no lock itself: SetAbsoluteTime does, and locking the same std::mutex twice on one
    // thread is not allowed.
    SetAbsoluteTime(secondsSince1970 - kCFAbsoluteTimeIntervalSince1970);
}

void AdvanceAbsoluteTime(CFTimeInterval seconds)
{
    Clocks& c = TheClocks();
    std::lock_guard<std::mutex> guard(c.lock);
    // Advancing a running clock first stops it at the present moment, so it then stands at now
    // plus seconds and no longer moves by itself.
    if (!c.wallSet) {
        c.wallSet = true;
        c.wall = MachineWallTime();
    }
    c.wall += seconds;
}

void SetMicroseconds(UInt64 micros)
{
    Clocks& c = TheClocks();
    std::lock_guard<std::mutex> guard(c.lock);
    c.microsSet = true;
    c.micros = micros;
}

void AdvanceMicroseconds(UInt64 micros)
{
    Clocks& c = TheClocks();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.microsSet) {
        c.microsSet = true;
        c.micros = MachineMicroseconds();
    }
    c.micros += micros;
}

void UseRealClocks()
{
    Clocks& c = TheClocks();
    std::lock_guard<std::mutex> guard(c.lock);
    // Clearing the flags is enough, because the paths that set a flag again also write its value.
    c.wallSet = false;
    c.microsSet = false;
}

ClockScope::~ClockScope()
{
    // The two calls use separate locks, one after the other, so neither is held during the other.
    UseRealClocks();
    SetSystemTimeZone(nullptr);
}

}  // namespace mac::testing
