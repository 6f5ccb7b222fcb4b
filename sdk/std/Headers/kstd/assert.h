// Invariant checks of the text core: a broken invariant prints one line and aborts.
#pragma once

namespace kstd {

// Writes "<file>:<line>: failed assertion `<condition>'" and a line feed to stderr, flushes
// and aborts the process.
[[noreturn]] void assertion_failed(const char* file, unsigned line, const char* condition);

} // namespace kstd

// Always on: these checks guard memory safety, not just debugging.
#define KSTD_ASSERT(cond) \
    ((cond) ? static_cast<void>(0) : ::kstd::assertion_failed(__FILE__, __LINE__, #cond))
