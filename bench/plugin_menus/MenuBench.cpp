// Building a context menu of N script items through the Carbon callbacks, against appending the
// same N items to a Carbon menu directly (what the Menus stand-in costs by itself); and the paths
// of all 201 host commands in the default Browse bar, cached, against one walk of that bar.
#include <benchmark/benchmark.h>

#include <string>

#include "FMNameTables.h"
#include "TRDefaultMenus.h"
#include "TRDynamicItems.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"
#include "TRMenuMgr.h"

namespace {

std::string ContextCode(int items)
{
    std::string code = "FM_CONTEXTMENU() {\n";
    for (int i = 0; i < items; ++i)
        code += "FM_MENUSCRIPTITEM(\"Item " + std::to_string(i) + "\", \"Script\", STRING:\"u\")\n";
    return code + "}\n";
}

void EnsureLists()
{
    if (!TRDynamicItems::Exists())
        TRDynamicItems::Create();
}

void BM_BuildMenu(benchmark::State& state)
{
    EnsureLists();
    std::string code = ContextCode(int(state.range(0)));
    for (auto _ : state) {
        MenuRef menu = nullptr;
        int line = 0;
        if (TRParseContextMenuCode(code, false, menu, line) != 0)
            state.SkipWithError("parse failed");
        ReleaseMenu(menu);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildMenu)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_AppendItemsDirectly(benchmark::State& state)
{
    for (auto _ : state) {
        MenuRef menu = nullptr;
        CreateNewMenu(0, 0, &menu);
        for (int i = 0; i < state.range(0); ++i) {
            CFStringRef text = TRCreateCFString("Item " + std::to_string(i));
            AppendMenuItemTextWithCFString(menu, text, 0, 'CMCm', nullptr);
            CFRelease(text);
        }
        ReleaseMenu(menu);
    }
}
BENCHMARK(BM_AppendItemsDirectly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

struct BrowseFront : TRFrontWindow {
    bool HasFrontWindow() override { return true; }
    bool HasDocumentWindow() override { return true; }
    bool FileName(std::string& out) override { return out = "F", true; }
    bool LayoutName(std::string& out) override { return out = "L", true; }
    bool Mode(int32_t& out) override { return out = 1, true; }
};

bool Identity(TRHostIdentity* identity)
{
    *identity = TRHostIdentity{56, 2, 1};
    return true;
}

TRMenuMgr& Manager()
{
    static BrowseFront front;
    static TRMenuMgr* mgr = [] {
        EnsureLists();
        TRSetHostIdentitySource(Identity);
        auto* m = new TRMenuMgr(front);
        m->CreateDefaultMenus();
        return m;
    }();
    return *mgr;
}

void BM_AllCommandPathsCached(benchmark::State& state)
{
    TRMenuMgr& mgr = Manager();
    for (auto _ : state) {
        int found = 0;
        for (size_t row = 0; row < kFMItemNamesCount; ++row) {
            int32_t path[4];
            found += mgr.DefaultCommandPath(int32_t(kFMItemNames[row].id), path);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AllCommandPathsCached)->Unit(benchmark::kMicrosecond);

// The reference: one depth-first walk of the bar for one command that is not there.
void BM_OneWalkOfTheBar(benchmark::State& state)
{
    TRMenuMgr& mgr = Manager();
    for (auto _ : state) {
        int32_t path[4];
        benchmark::DoNotOptimize(mgr.DefaultBrowseMenu()->FindItemPathByCommand(-1, path));
    }
}
BENCHMARK(BM_OneWalkOfTheBar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
