// The host's idle call through FMExternCallProc with no idle tasks queued, against a bare
// indirect call of a function that takes the same block; the heap allocations per call are
// counted beside the time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "host/SimulatedHost.h"

namespace {

std::atomic<long> gAllocations{0};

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
    long before = gAllocations.load();
    for (auto _ : state)
        h.Send(block);
    state.counters["allocs/call"] =
        benchmark::Counter(double(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleCallThroughEntry);

}  // namespace

void* operator new(std::size_t n)
{
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
