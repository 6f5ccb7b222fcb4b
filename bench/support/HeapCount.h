// Counts the program's heap allocations, for the benchmarks that report them beside the time.
// Linking bench_heap_count replaces the global operator new.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// The heap allocations of the program so far.
long HeapAllocations();

// Reports `allocations` as the counter `name`, averaged over the iterations.
inline void ReportAllocations(benchmark::State& state, const char* name, long allocations)
{
    state.counters[name] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

}  // namespace bench
