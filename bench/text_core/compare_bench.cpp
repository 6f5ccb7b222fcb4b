// A case-insensitive compare through the library (lock, platform call) against a bare ICU
// collation call with the same settings.
#include <string>

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include "kstd/utf_compare.h"

namespace {

// The two strings differ in case and in form: kA has one precomposed U+00C9 and 28 units, kB an e
// with a combining U+0301 and 29. They match only when case is ignored and canonical equivalents
// count as equal.
const std::u16string kA = u"Preferences \u00C9dition-Menu Bar";
const std::u16string kB = u"preferences e\u0301dition-menu bar";

const unsigned short* P(const std::u16string& s) { return reinterpret_cast<const unsigned short*>(s.data()); }

void BM_CompareCaseless_kstd(benchmark::State& state)
{
    bool equivalent = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kstd::utf_memicmp(P(kA), kA.size(), P(kB), kB.size(), &equivalent));
    }
}

void BM_CompareCaseless_icu(benchmark::State& state)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("", &status);
    // Normalization makes the two spellings of the accented letter equal; secondary strength
    // ignores case but still tells accents apart. The collator is opened before the loop, so its
    // cost stays out of the time.
    ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ucol_strcoll(c, kA.data(), static_cast<int32_t>(kA.size()), kB.data(),
                                              static_cast<int32_t>(kB.size())));
    }
    ucol_close(c);
}

BENCHMARK(BM_CompareCaseless_kstd);
BENCHMARK(BM_CompareCaseless_icu);

} // namespace
