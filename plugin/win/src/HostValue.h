// The one record behind the SDK's texts, data values and numbers on an old Windows host: the
// value's bytes live in a host memory handle, numbers as their text.
#pragma once

#include <cstdint>
#include <vector>

#include "fmx/HostCallbacks.h"

namespace fmx {

struct HostValue {
    int32_t nativeType = 0;  // 0 empty, 1 text, 2 number, 3 date, 4 time, 7 boolean
    HostHandle handle = nullptr;
    int32_t locale = 1;
    int32_t precision = 0;
    int32_t refCount = 1;
};

struct HostLocale {
    int32_t type = 1;
};

struct HostDataVect {
    std::vector<HostValue*> items;
};

}  // namespace fmx
