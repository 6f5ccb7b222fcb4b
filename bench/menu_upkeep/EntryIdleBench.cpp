// The host's idle call through the plug-in's entry (the Trellium bundle in the simulated host at
// version 56) with 15 bars built by Zelo_BuildMenu and nothing changed, against the same call
// before any bar was built, and with 1,005 bars built over 100 files against the 15; the heap
// allocations per call are counted beside the time. Only the plug-in's call is timed: what the
// simulated host does after a call to record it is left out.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "HeapCount.h"
#include "PluginHost.h"
#include "host/SimulatedHost.h"

namespace {

host::SimulatedHost& Host()
{
    static host::SimulatedHost* sim = [] {
        auto* s = bench::NewHostWithPlugin(PROFILE_ROOT, TRELLIUM_BUNDLE);
        host::Database& db = s->Host().OpenDatabase("Invoices.fp7");
        for (int i = 0; i < 15; ++i)
            s->Host().AddLayout(db, "Layout " + std::to_string(i));
        s->Host().AddScript(db, "Run");
        s->Objects().OpenWindow(db, "Invoices", db.FindLayout("Layout 0"));
        s->RunEventLoop();
        return s;
    }();
    return *sim;
}

// The timed call, apart so that an instruction count can be limited to it.
__attribute__((noinline)) void TimedIdleCall(host::MacHost& h, host::ExternCallBlock& block) { h.CallEntry(block); }

void IdleCalls(benchmark::State& state)
{
    host::MacHost& h = Host().Host();
    host::ExternCallBlock block{};
    block.whichCall = host::kCallIdle;
    block.resourceRef = h.ResourceRef();
    h.Send(block);
    Host().RunEventLoop();
    long before = bench::HeapAllocations();
    for (auto _ : state)
        TimedIdleCall(h, block);
    bench::ReportAllocations(state, "allocs/call", bench::HeapAllocations() - before);
}

void BM_EntryIdleWithoutMenus(benchmark::State& state) { IdleCalls(state); }
BENCHMARK(BM_EntryIdleWithoutMenus);

// A bar of one script item for a layout, in the front file unless a file is named.
void BuildBar(const std::string& name, const std::string& layout, const std::string& file)
{
    std::string result;
    Host().Host().EvaluateText("Zelo_BuildMenu( \"FM_MENUBAR() { FM_MENU(\\\"Tools\\\") { "
                               "FM_MENUSCRIPTITEM(\\\"Run\\\", \\\"Run\\\") } }\" ; \"" +
                                   name + "\" ; \"" + layout + "\" ; \"\" ; \"" + file + "\" )",
                               result);
    if (result != "000 (OK)")
        std::abort();
}

void BM_EntryIdleWith15Menus(benchmark::State& state)
{
    static bool built = [] {
        for (int i = 0; i < 15; ++i)
            BuildBar("Bar " + std::to_string(i), "Layout " + std::to_string(i), "");
        return true;
    }();
    benchmark::DoNotOptimize(built);
    IdleCalls(state);
}
BENCHMARK(BM_EntryIdleWith15Menus);

// The 15 bars of the front file and 990 more over 99 other files, 10 layouts each.
void BM_EntryIdleWith1005MenusOver100Files(benchmark::State& state)
{
    static bool built = [] {
        for (int i = 0; i < 15; ++i)
            BuildBar("Bar " + std::to_string(i), "Layout " + std::to_string(i), "");
        for (int file = 1; file < 100; ++file)
            for (int i = 0; i < 10; ++i)
                BuildBar("File " + std::to_string(file) + " bar " + std::to_string(i), "Layout " + std::to_string(i),
                         "File " + std::to_string(file) + ".fp7");
        return true;
    }();
    benchmark::DoNotOptimize(built);
    IdleCalls(state);
}
BENCHMARK(BM_EntryIdleWith1005MenusOver100Files);

}  // namespace

BENCHMARK_MAIN();
