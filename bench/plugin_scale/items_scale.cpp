// The Trellium bundle in the simulated host (56-2), its functions called as the host calls the
// function it registered (without the host's calculation): Zelo_ChangeItem and Zelo_AddItem on
// the installed bar of 100 items against the same calls on one of 10,000 items, and
// Zelo_BuildMenu and Zelo_GetMenuCode of bars of 100, 1,000, 10,000 and 100,000 items, with the
// time of one item printed ("time/item": should stay flat as the bar grows). The bars have menus
// of 100 items: host commands and scripts. The Carbon events a call posts are dispatched after
// it untimed, as the host's event loop would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PluginFunction.h"
#include "PluginHost.h"
#include "host/SimulatedHost.h"
#include "mac/testing/CarbonEvents.h"

namespace {

host::SimulatedHost& Host()
{
    static host::SimulatedHost* sim = [] {
        auto* s = bench::NewHostWithInvoicesWindow(PROFILE_ROOT, TRELLIUM_BUNDLE);
        s->RunEventLoop();
        return s;
    }();
    return *sim;
}

std::string BarOfItems(int64_t items)
{
    std::string code = "FM_MENUBAR()\r{\r";
    for (int64_t i = 0; i < items; ++i) {
        if (i % 100 == 0)
            code += (i ? "}\r" : "") + std::string("FM_MENU(\"Menu ") + std::to_string(i / 100) + "\")\r{\r";
        if (i % 4 == 0)
            code += "FM_MENUITEM(\"Copy " + std::to_string(i) + "\", FM_COPY)\r";
        else
            code += "FM_MENUSCRIPTITEM(\"Item " + std::to_string(i) + "\", \"Run\", CTRL+\"K\")\r";
    }
    return code + "}\r}\r";
}

using Function = bench::PluginFunction;

void Untimed(benchmark::State& state)
{
    state.PauseTiming();
    mac::testing::PumpEvents();
    Host().Host().Log().Clear();
    state.ResumeTiming();
}

// Builds the bar of that many items as the front window's installed bar, named "Bar".
void BuildInstalledBar(int64_t items)
{
    static Function build(Host(), u"Zelo_BuildMenu");
    if (build.Call({BarOfItems(items), "Bar"}) != "000 (OK)")
        std::abort();
    mac::testing::PumpEvents();
}

void ItemEdit(benchmark::State& state, const char16_t* function)
{
    BuildInstalledBar(state.range(0));
    Function edit(Host(), function);
    const std::vector<std::string> params = {"Bar:1>5", "FM_MENUSCRIPTITEM(\"Changed\", \"Run\")"};
    for (auto _ : state) {
        if (edit.Call(params) != "000 (OK)")
            state.SkipWithError("the call failed");
        Untimed(state);
    }
}

void BM_ChangeItem(benchmark::State& state) { ItemEdit(state, u"Zelo_ChangeItem"); }
BENCHMARK(BM_ChangeItem)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each call adds an item; the menu is built anew every 100 calls so that it stays near 100 items.
void BM_AddItem(benchmark::State& state)
{
    BuildInstalledBar(state.range(0));
    Function add(Host(), u"Zelo_AddItem");
    const std::vector<std::string> params = {"Bar:1>5", "FM_MENUSCRIPTITEM(\"Added\", \"Run\")"};
    int added = 0;
    for (auto _ : state) {
        if (add.Call(params) != "000 (OK)")
            state.SkipWithError("the call failed");
        Untimed(state);
        if (++added % 100 == 0) {
            state.PauseTiming();
            BuildInstalledBar(state.range(0));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddItem)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PerItem(benchmark::State& state)
{
    state.counters["time/item"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuildMenu(benchmark::State& state)
{
    Function build(Host(), u"Zelo_BuildMenu");
    const std::vector<std::string> params = {BarOfItems(state.range(0)), "Bar"};
    for (auto _ : state) {
        if (build.Call(params) != "000 (OK)")
            state.SkipWithError("the call failed");
        Untimed(state);
    }
    PerItem(state);
}
BENCHMARK(BM_BuildMenu)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_GetMenuCode(benchmark::State& state)
{
    BuildInstalledBar(state.range(0));
    Function read(Host(), u"Zelo_GetMenuCode");
    for (auto _ : state) {
        benchmark::DoNotOptimize(read.Call({"Bar"}));
        Untimed(state);
    }
    PerItem(state);
}
BENCHMARK(BM_GetMenuCode)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
