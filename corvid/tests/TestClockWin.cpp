// The Windows bodies of the clocks come with the Windows layer; the platform-neutral tests bring
// their own settable clocks.
#include "TestClock.h"

#include "corvid/DateTime.h"
#include "fmx/TickClock.h"

namespace {

int64_t sNow = 0;
uint64_t sTick = 0;

} // namespace

namespace __Corvid__ {

DateTime DateTime::Now()
{
    return DateTime(sNow);
}

} // namespace __Corvid__

namespace fmx {

uint64_t GetTickMicroseconds()
{
    return sTick;
}

} // namespace fmx

namespace corvid_test {

void SetNow(int64_t secondsSince1970) { sNow = secondsSince1970; }
void AdvanceNow(int64_t seconds) { sNow += seconds; }
void SetTick(uint64_t micros) { sTick = micros; }
void AdvanceTick(uint64_t micros) { sTick += micros; }
void UseRealClocks() {}

} // namespace corvid_test
