#include "corvid/DateTime.h"

#include <mac/CFDate.h>

#include <cmath>

namespace __Corvid__ {

DateTime DateTime::Now()
{
    double seconds = std::trunc(CFAbsoluteTimeGetCurrent() + kCFAbsoluteTimeIntervalSince1970);
    return IsInRange(int64_t(seconds)) ? DateTime(int64_t(seconds)) : DateTime();
}

} // namespace __Corvid__
