// One-byte appends of 1 MB: auto_buffer's growth rule (powers of two to 2 KB, then 4 KB steps)
// against std::string's geometric growth.
#include <string>

#include <benchmark/benchmark.h>

#include "kstd/auto_buffer.h"

namespace {

const size_t kBytes = 1u << 20;

void BM_AppendBytes_auto_buffer(benchmark::State& state)
{
    for (auto _ : state) {
        kstd::auto_buffer<char, 256> b;
        for (size_t i = 0; i < kBytes; ++i)
            b.append(static_cast<char>(i));
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_AppendBytes_std_string(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (size_t i = 0; i < kBytes; ++i)
            s.push_back(static_cast<char>(i));
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

BENCHMARK(BM_AppendBytes_auto_buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendBytes_std_string)->Unit(benchmark::kMillisecond);

} // namespace
