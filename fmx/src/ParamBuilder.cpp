/*
 * Splits a byte range at each "|" and hands the pieces in order to AddParam, stopping at the first
 * one it refuses.
 */
#include <cstring>

#include "fmx/OldExternCall.h"

namespace fm6 {

// Empty pieces count: "a||b" gives three arguments, "a|" gives two, and empty input gives one.
bool ParamBuilder::SplitParams(const char* bytes, size_t length)
{
    if (length == 0)
        return AddParam(bytes, 0);
    size_t start = 0;
    for (;;) {
        const void* bar = std::memchr(bytes + start, '|', length - start);
        if (!bar)
            return AddParam(bytes + start, length - start);
        size_t end = size_t(static_cast<const char*>(bar) - bytes);
        if (!AddParam(bytes + start, end - start))
            return false;
        start = end + 1;
    }
}

}  // namespace fm6
