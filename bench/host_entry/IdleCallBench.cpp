// The host's idle call through FMExternCallProc with no idle tasks queued, against a bare
// indirect call of a function that takes the same block; the heap allocations per call are
// counted beside the time.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "HeapCount.h"
#include "host/SimulatedHost.h"

namespace {

host::SimulatedHost& Host()
{
    static host::SimulatedHost* sim = [] {
        auto* s = new host::SimulatedHost(*host::FindProfile("56-2"), PROFILE_ROOT);
        std::string error;
        if (!s->LoadPlugin(TRELLIUM_BUNDLE, error) || s->Host().Init() < 50)
            std::abort();
        return s;
    }();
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
