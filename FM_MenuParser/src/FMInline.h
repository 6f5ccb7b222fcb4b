// For the few functions that the reader runs for nearly every token: kept inline at every use, so
// that a statement's reading stays in registers.
#pragma once

#if defined(__GNUC__)
#define FM_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define FM_ALWAYS_INLINE inline
#endif
