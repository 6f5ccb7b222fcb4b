// The check every handle operation makes first.
#pragma once

#include <stdexcept>

namespace fmx {

inline void CheckHostObject(const void* word)
{
    if (!word)
        throw std::runtime_error("Bad access to FileMaker object");
}

}  // namespace fmx
