/*
 * Reports a failed condition on stderr, flushed before abort() ends the process, so callers never
 * resume.
 */
#include "kstd/assert.h"

#include <cstdio>
#include <cstdlib>

namespace kstd {

void assertion_failed(const char* file, unsigned line, const char* condition)
{
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace kstd
