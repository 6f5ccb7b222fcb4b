// Byte scans over menu code that run sixteen bytes at a time where the processor allows: texts are
// mostly short runs, for which a library call per run costs more than the scan itself.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline bool IsLineEndByte(char c)
{
    return c == '\r' || c == '\n';
}

// The first position in [p, end) holding a or b, or end. Reads nothing outside [p, end).
inline const char* FindEitherByte(const char* p, const char* end, char a, char b)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; end - p >= 16; p += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, va), _mm_cmpeq_epi8(bytes, vb)));
        if (hits != 0)
            return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b)
            return p;
    return end;
}

// The first position in [p, end) holding a, b or c, or end. Reads nothing outside [p, end).
inline const char* FindAnyOfThreeBytes(const char* p, const char* end, char a, char b, char c)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    for (; end - p >= 16; p += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, va), _mm_cmpeq_epi8(bytes, vb)),
                                    _mm_cmpeq_epi8(bytes, vc));
        int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c)
            return p;
    return end;
}

// Number of positions q in [from, limit) where a line starts: a line end before q and none at q.
// from must lie after the start of the text, so that from - 1 can be read.
inline int CountLineStarts(const char* from, const char* limit)
{
    int starts = 0;
    const char* q = from;
#if defined(__SSE2__)
    // The bytes at q and the bytes before them, compared with CR and LF; the byte counters stay
    // below 256 by being added into the total every 255 rounds.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (limit - q >= 16) {
        __m128i counters = _mm_setzero_si128();
        for (int round = 0; round < 255 && limit - q >= 16; ++round, q += 16) {
            __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
            __m128i endHere = _mm_or_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(here, lf));
            __m128i endBefore = _mm_or_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(before, lf));
            counters = _mm_sub_epi8(counters, _mm_andnot_si128(endHere, endBefore));
        }
        __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        starts += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; q < limit; ++q)
        starts += IsLineEndByte(q[-1]) && !IsLineEndByte(*q);
    return starts;
}
