// Runs the body of a flat call and turns whatever it raises into the error record's code.
#pragma once

#include <new>
#include <stdexcept>

#include "fmx/FMXBase.h"

namespace fmsdk {

template <typename R, typename F>
R Guarded(fmx::ErrorRecord& err, R fallback, F&& body)
{
    err.code = fmx::ErrorRecord::kNoErr;
    try {
        return body();
    } catch (const std::bad_alloc&) {
        err.code = fmx::ErrorRecord::kBadAlloc;
    } catch (const fmx::Exception& e) {
        err.code = e.Code();
    } catch (...) {
        err.code = fmx::ErrorRecord::kUnknown;
    }
    return fallback;
}

template <typename F>
void Guarded(fmx::ErrorRecord& err, F&& body)
{
    Guarded(err, 0, [&] {
        body();
        return 0;
    });
}

// Refuses a null pointer argument.
inline void Require(const void* p)
{
    if (!p)
        throw std::invalid_argument("null argument");
}

}  // namespace fmsdk
