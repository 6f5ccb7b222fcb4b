// The host's idle call through the plug-in's entry (the Trellium bundle in the simulated host at
// version 56) with 15 bars built by Zelo_BuildMenu and nothing changed, against the same call
// before any bar was built; the heap allocations per call are counted beside the time.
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
        h.Send(block);
    bench::ReportAllocations(state, "allocs/call", bench::HeapAllocations() - before);
}

void BM_EntryIdleWithoutMenus(benchmark::State& state) { IdleCalls(state); }
BENCHMARK(BM_EntryIdleWithoutMenus);

void BM_EntryIdleWith15Menus(benchmark::State& state)
{
    static bool built = [] {
        for (int i = 0; i < 15; ++i) {
            std::string n = std::to_string(i), result;
            Host().Host().EvaluateText("Zelo_BuildMenu( \"FM_MENUBAR() { FM_MENU(\\\"Tools\\\") { "
                                       "FM_MENUSCRIPTITEM(\\\"Run\\\", \\\"Run\\\") } }\" ; \"Bar " +
                                           n + "\" ; \"Layout " + n + "\" ; \"\" ; \"\" )",
                                       result);
            if (result != "000 (OK)")
                std::abort();
        }
        return true;
    }();
    benchmark::DoNotOptimize(built);
    IdleCalls(state);
}
BENCHMARK(BM_EntryIdleWith15Menus);

}  // namespace

BENCHMARK_MAIN();
