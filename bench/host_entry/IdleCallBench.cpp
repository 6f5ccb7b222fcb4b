// The host's idle call through FMExternCallProc with no idle tasks queued, against a bare
// indirect call of a function that takes the same block; the heap allocations per call are
// counted beside the time.
#include <benchmark/benchmark.h>

#include "HeapCount.h"
#include "PluginHost.h"
#include "host/SimulatedHost.h"

namespace {

host::SimulatedHost& Host()
{
    static host::SimulatedHost* sim = bench::NewHostWithPlugin(PROFILE_ROOT, TRELLIUM_BUNDLE);
    return *sim;
}

__attribute__((noinline)) void BareEntry(host::ExternCallBlock* block) { benchmark::DoNotOptimize(block->skip); }

void BM_BareIndirectCall(benchmark::State& state)
{
    host::ExternCallBlock block{};
    block.whichCall = host::kCallIdle;
    void (*volatile entry)(host::ExternCallBlock*) = &BareEntry;
    for (auto _ : state)
        entry(&block);
}
BENCHMARK(BM_BareIndirectCall);

void BM_IdleCallThroughEntry(benchmark::State& state)
{
    host::MacHost& h = Host().Host();
    host::ExternCallBlock block{};
    block.whichCall = host::kCallIdle;
    block.resourceRef = h.ResourceRef();
    long before = bench::HeapAllocations();
    for (auto _ : state)
        h.Send(block);
    bench::ReportAllocations(state, "allocs/call", bench::HeapAllocations() - before);
}
BENCHMARK(BM_IdleCallThroughEntry);

}  // namespace

BENCHMARK_MAIN();
