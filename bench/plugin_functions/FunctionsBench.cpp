// The Trellium bundle in the simulated host (56-2): the idle call through the entry with 15 bars
// built for the front file (heap allocations per call counted beside the time; the host's own
// event loop after the call is left out), and
// Zelo_BuildMenu of a 12 KB bar from a calculation down to the installed copy, against parsing the
// same code with callbacks that do nothing and against the host evaluating a call of the same
// size that does nothing (Zelo_Version with the code as its parameter). What the simulated host
// does after a call only to record it (noticing and logging the installed bar, mirroring it in
// its AppKit layer) is left out as in the idle call, and its effect log, which keeps every call
// with its parameters, is emptied after each call so that it does not grow by the bar's text.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "FMMenuCreate.h"
#include "HeapCount.h"
#include "PluginHost.h"
#include "host/SimulatedHost.h"
#include "mac/testing/CarbonEvents.h"

namespace {

// Escaped as a calculation's text literal.
std::string Literal(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

host::SimulatedHost& Host()
{
    static host::SimulatedHost* sim = [] {
        auto* s = bench::NewHostWithPlugin(PROFILE_ROOT, TRELLIUM_BUNDLE);
        host::Database& db = s->Host().OpenDatabase("Invoices.fmp12");
        host::Layout* first = nullptr;
        for (int i = 1; i <= 15; ++i) {
            host::Layout& l = s->Host().AddLayout(db, "Layout " + std::to_string(i));
            first = first ? first : &l;
        }
        s->Objects().OpenWindow(db, "Invoices", first);
        s->Host().Idle();
        return s;
    }();
    return *sim;
}

// A bar of about 12 KB: custom menus of the host's editing commands, captions, shortcuts and
// scripts.
const std::string& Bar12K()
{
    static const std::string text = [] {
        std::string t = "FM_MENUBAR()\r{\r";
        for (size_t menu = 0; t.size() < 12 * 1024; ++menu) {
            t += "FM_MENU(\"Menu " + std::to_string(menu) + "\")\r{\r";
            for (size_t i = 0; i < 20; ++i) {
                static const char* const kCommands[] = {"FM_COPY", "FM_PASTE", "FM_CUT", "FM_UNDO", "FM_NEW_RECORD"};
                const char* command = kCommands[(menu + i) % 5];
                switch (i % 4) {
                case 0: t += std::string("FM_MENUITEM(") + command + ")\r"; break;
                case 1: t += "FM_MENUITEM(\"Item " + std::to_string(i) + "\", FM_COPY, CTRL+\"K\")\r"; break;
                case 2: t += "FM_MENUSCRIPTITEM(\"Report\", \"Monthly report\", STRING:\"r\")\r"; break;
                default: t += "FM_MENUITEMSEPARATOR()\r"; break;
                }
            }
            t += "}\r";
        }
        return t + "}\r";
    }();
    return text;
}

void BM_IdleCallWith15Bars(benchmark::State& state)
{
    host::MacHost& h = Host().Host();
    static bool built = [&h] {
        for (int i = 1; i <= 15; ++i) {
            std::string result;
            h.EvaluateText("Zelo_BuildMenu( " +
                               Literal("FM_MENUBAR(){ FM_MENU(\"Bar " + std::to_string(i) +
                                       "\"){ FM_MENUITEM(FM_COPY) FM_MENUITEM(FM_PASTE) } }") +
                               " ; \"Bar " + std::to_string(i) + "\" ; \"Layout " + std::to_string(i) + "\" )",
                           result);
            if (result != "000 (OK)")
                return false;
        }
        return true;
    }();
    if (!built)
        state.SkipWithError("the bars were not built");
    host::ExternCallBlock block{};
    block.whichCall = host::kCallIdle;
    block.resourceRef = h.ResourceRef();
    h.Send(block);
    long before = bench::HeapAllocations();
    for (auto _ : state)
        h.CallEntry(block);
    bench::ReportAllocations(state, "allocs/call", bench::HeapAllocations() - before);
}
BENCHMARK(BM_IdleCallWith15Bars);

// Leaves out the simulated host's recording after each call while a benchmark runs.
class WithoutHostRecording {
public:
    explicit WithoutHostRecording(host::MacHost& h) : host_(h), saved_(std::move(h.onAfterCall))
    {
        h.onAfterCall = nullptr;
    }
    ~WithoutHostRecording() { host_.onAfterCall = std::move(saved_); }

private:
    host::MacHost& host_;
    std::function<void()> saved_;
};

void BM_BuildMenu12KB(benchmark::State& state)
{
    host::MacHost& h = Host().Host();
    WithoutHostRecording quiet(h);
    const std::string calculation = "Zelo_BuildMenu( " + Literal(Bar12K()) + " ; \"Big\" )";
    for (auto _ : state) {
        std::string result;
        h.EvaluateText(calculation, result);
        if (result != "000 (OK)")
            state.SkipWithError(("not built: " + result).c_str());
        h.Log().Clear();
        state.PauseTiming();
        mac::testing::PumpEvents();  // as after the direct call below
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Bar12K().size()));
}
BENCHMARK(BM_BuildMenu12KB)->Unit(benchmark::kMicrosecond);

// The same call handed straight to the function the plug-in registered, without the host's
// calculation: the plug-in's part from its parameters to the installed copy (the heap allocations
// counted are those made through operator new, the stand-ins' included). The Carbon events the
// call posts are dispatched after it, untimed and uncounted, as the host's event loop would: left
// in the queue they would pile up and slow every later call.
void BM_BuildMenu12KBDirect(benchmark::State& state)
{
    host::MacHost& h = Host().Host();
    auto registration = h.Functions().Find(u"Zelo_BuildMenu");
    if (!registration) {
        state.SkipWithError("not registered");
        return;
    }
    fmx::DataVectAutoPtr params;
    fmx::LocaleAutoPtr locale;
    for (const std::string& text : {Bar12K(), std::string("Big")}) {
        fmx::TextAutoPtr t;
        t->AssignWithLength(text.data(), uint32_t(text.size()), fmx::kEncoding_UTF8);
        fmx::DataAutoPtr d;
        d->SetAsText(*t, *locale);
        params->PushBack(*d);
    }
    mac::testing::PumpEvents();
    long before = bench::HeapAllocations();
    long untimed = 0;
    for (auto _ : state) {
        fmx::DataAutoPtr result;
        if (registration->callback(registration->functionId, nullptr, *params, *result) != 0)
            state.SkipWithError("the call failed");
        state.PauseTiming();
        long pumping = bench::HeapAllocations();
        mac::testing::PumpEvents();
        untimed += bench::HeapAllocations() - pumping;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * Bar12K().size()));
    bench::ReportAllocations(state, "allocs/call", bench::HeapAllocations() - before - untimed);
}
BENCHMARK(BM_BuildMenu12KBDirect)->Unit(benchmark::kMicrosecond);

// The references: the host evaluating a call of the same size, and the reader alone.
void BM_CallOfTheSameSize(benchmark::State& state)
{
    host::MacHost& h = Host().Host();
    WithoutHostRecording quiet(h);
    const std::string calculation = "Zelo_Version( " + Literal(Bar12K()) + " )";
    for (auto _ : state) {
        std::string result;
        h.EvaluateText(calculation, result);
        benchmark::DoNotOptimize(result);
        h.Log().Clear();
    }
}
BENCHMARK(BM_CallOfTheSameSize)->Unit(benchmark::kMicrosecond);

tag_opaque_mbar* CreateBar()
{
    static char bar;
    return reinterpret_cast<tag_opaque_mbar*>(&bar);
}
void DeleteBar(tag_opaque_mbar*) {}
bool AppendMenuToBar(tag_opaque_mbar*, tag_opaque_menu*, const tag_menu_info*) { return true; }
tag_opaque_menu* CreateMenu(const tag_menu_info*)
{
    static char menu;
    return reinterpret_cast<tag_opaque_menu*>(&menu);
}
void DeleteMenu(tag_opaque_menu*) {}
bool AppendItem(tag_opaque_menu*, const tag_item_info* info)
{
    benchmark::DoNotOptimize(info->key);
    return true;
}
bool AppendMenu(tag_opaque_menu*, tag_opaque_menu*, const tag_menu_info*) { return true; }

const menu_callbacks_t kNoOps = {CreateBar,  DeleteBar,  AppendMenuToBar, CreateMenu, DeleteMenu, AppendItem,
                                 AppendMenu, nullptr,    nullptr,         nullptr,    nullptr};

void BM_ParseWithNoOpCallbacks(benchmark::State& state)
{
    const std::string& text = Bar12K();
    for (auto _ : state) {
        tag_opaque_mbar* bar = nullptr;
        int line = 0;
        if (mbar_create(&kNoOps, text.data(), text.size(), mb_platform_maccarbon, false, &bar, &line) != 0)
            state.SkipWithError("the bar did not parse");
        benchmark::DoNotOptimize(bar);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseWithNoOpCallbacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
