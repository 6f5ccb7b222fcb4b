// The clocks of the Mac stand-ins.
#include "TestClock.h"

#include <mac/testing/CFTime.h>

namespace corvid_test {

void SetNow(int64_t secondsSince1970) { mac::testing::SetUnixTime(double(secondsSince1970)); }
void AdvanceNow(int64_t seconds) { mac::testing::AdvanceAbsoluteTime(double(seconds)); }
void SetTick(uint64_t micros) { mac::testing::SetMicroseconds(micros); }
void AdvanceTick(uint64_t micros) { mac::testing::AdvanceMicroseconds(micros); }
void UseRealClocks() { mac::testing::UseRealClocks(); }

} // namespace corvid_test
