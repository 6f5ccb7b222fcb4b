// Drives the two clocks the task managers read: the wall clock (DateTime::Now) and the
// microsecond tick clock.
#pragma once

#include <cstdint>

namespace corvid_test {

void SetNow(int64_t secondsSince1970);
void AdvanceNow(int64_t seconds);
void SetTick(uint64_t micros);
void AdvanceTick(uint64_t micros);
void UseRealClocks();

} // namespace corvid_test
