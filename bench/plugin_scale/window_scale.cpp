// The Trellium bundle in the simulated host (56-2) with many windows open: a click in the front
// window with 10 windows open against the same click with 100 (every click asks for the menu
// upkeep, which secures the windows of the secured files), and the host's event loop after 10
// Zelo_BuildMenu calls against the loop after 1,000 (each build replaces the installed copy, and
// the copy that goes asks for the upkeep), with the page faults of that loop. The loop is timed
// while it dispatches the events, which is where the plug-in works; the simulated host's own
// record of the bar it shows afterwards is left out, and its effect log is emptied, untimed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PluginFunction.h"
#include "PluginHost.h"
#include "host/SimulatedHost.h"
#include "host/UserActions.h"

namespace {

host::SimulatedHost& Host()
{
    static host::SimulatedHost* sim = [] {
        auto* s = bench::NewHostWithInvoicesWindow(PROFILE_ROOT, TRELLIUM_BUNDLE);
        std::string result;
        s->Host().EvaluateText("Zelo_BuildMenu( \"FM_MENUBAR() { FM_MENU(\\\"Tools\\\") { "
                               "FM_MENUSCRIPTITEM(\\\"Run\\\", \\\"Run\\\") } }\" ; \"Tools\" )",
                               result);
        s->Host().EvaluateText("Zelo_SecureWindow( \"ON\" ; \"Invoices.fmp12\" )", result);
        s->RunEventLoop();
        return s;
    }();
    return *sim;
}

// Other files' windows behind the front one, until `count` windows are open.
void OpenWindowsUpTo(size_t count)
{
    host::SimulatedHost& sim = Host();
    host::HostWindow* front = sim.Objects().FindWindow("Invoices");
    for (size_t n = sim.Objects().Windows().size(); n < count; ++n) {
        std::string name = "File " + std::to_string(n % 10);
        host::Database* db = sim.Host().FindDatabase(name + ".fmp12");
        if (!db)
            db = &sim.Host().OpenDatabase(name + ".fmp12");
        sim.Objects().OpenWindow(*db, name + " window " + std::to_string(n));
    }
    sim.Objects().SelectWindow(*front);
    sim.RunEventLoop();
    if (sim.Objects().Windows().size() != count)
        std::abort();
}

void Clicks(benchmark::State& state)
{
    OpenWindowsUpTo(size_t(state.range(0)));
    const std::vector<std::string> click = {"click", "Invoices", "50", "50"};
    std::string error;
    for (auto _ : state) {
        if (!host::RunUserCommand(Host(), click, error) || !error.empty())
            state.SkipWithError(error.c_str());
        state.PauseTiming();
        Host().Host().Log().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(Clicks)->Name("BM_ClickWithWindowsOpen")->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Writes over more memory than the processor caches hold, so that the next step starts with none
// of its data cached.
void EmptyTheCaches()
{
    static std::vector<char> wide(size_t(64) << 20);
    static char round = 0;
    ++round;
    for (size_t i = 0; i < wide.size(); i += 64)
        wide[i] = round;
    benchmark::DoNotOptimize(wide.data());
}

// Builds `count` bars for other layouts untimed, as a script does (the host's event loop does not
// run between its steps), then times the host's next event loop. A thousand builds leave little
// of the loop's data in the caches, ten builds most of it; with "cold" both loops start with the
// caches emptied, which compares what the loop does alone.
void EventLoopAfterBuilds(benchmark::State& state)
{
    OpenWindowsUpTo(100);
    const bench::PluginFunction build(Host(), u"Zelo_BuildMenu");
    const std::string code = "FM_MENUBAR() { FM_MENU(\"Other\") { FM_MENUITEM(FM_COPY) } }";
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int64_t i = 0; i < state.range(0); ++i)
            if (build.Call({code, "Other " + std::to_string(i), "Layout " + std::to_string(i)}) != "000 (OK)")
                std::abort();
        Host().Host().Log().Clear();
        if (state.range(1))
            EmptyTheCaches();
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        state.ResumeTiming();
        Host().DispatchEvents();
        state.PauseTiming();
        getrusage(RUSAGE_SELF, &after);
        Host().RunEventLoop();
        faults += after.ru_minflt - before.ru_minflt;
        state.ResumeTiming();
    }
    state.counters["faults/loop"] = double(faults) / double(state.iterations());
}
BENCHMARK(EventLoopAfterBuilds)
    ->Name("BM_EventLoopAfterBuilds")
    ->ArgNames({"builds", "cold"})
    ->Args({10, 0})
    ->Args({1000, 0})
    ->Args({10, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
