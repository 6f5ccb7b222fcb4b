// The menu upkeep in the simulated host (version 56, or KST_HOST_PROFILE): the idle work with 15 bars built and nothing
// changed against the same with none, the update status of a 40-item menu on opening and the
// shortcut lookup over 50 applicable context menus, each against a bare walk of the same items.
// Heap allocations are counted beside the time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HeapCount.h"
#include "PluginMaker.h"
#include "TRDynamicItems.h"
#include "TRHostFrontWindow.h"
#include "TRHostIdentity.h"
#include "TRMacMenus.h"
#include "TRMenuHandlers.h"
#include "TRMenuMgr.h"
#include "corvid/HostCallRecord.h"
#include "fmx/AccessMgr.h"
#include "fmx/ExternCallBlock.h"
#include "fmx/FMX.h"
#include "fmx/IdleTaskMgr.h"
#include "fmx/Plugin.h"
#include "host/HostCallbacks.h"
#include "host/SimulatedHost.h"
#include "mac/CFBundle.h"
#include "mac/testing/CarbonEvents.h"
#include "mac/testing/Menus.h"

namespace {

const host::Profile& TheProfile() { return host::ProfileOfEnvironment(); }

// The plug-in's view of its host, as the profile's init call builds it.
void MakeProfilePlugin()
{
    fmx::testing::PluginMaker::Make(
        fmx::testing::SimulatedHostSetup(int16_t(TheProfile().version), TheProfile().versionText));
}

// The host with one database window in front, and the plug-in's view of it; made once.
host::SimulatedHost& Host()
{
    static host::SimulatedHost* sim = [] {
        auto* s = new host::SimulatedHost(TheProfile(), PROFILE_ROOT);
        static fmx::ExternCallBlock block{};
        static uint32_t callbacks[host::kHostCallbackCount];
        host::GetHostCallbackWords(callbacks);
        block.extnVersion = TheProfile().sentVersion;
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(TRELLIUM_BUNDLE), CFIndex(sizeof TRELLIUM_BUNDLE - 1), true);
        CFBundleRef bundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
        fmx::AccessMgr::CreateInstance(block, fmx::BoundHost{TheProfile().version, TheProfile().Digit(), bundle});
        fmx::IdleTaskMgr::CreateInstance();
        MakeProfilePlugin();
        TRUsePluginHostIdentity();
        TRDynamicItems::Create();
        host::Database& db = s->Host().OpenDatabase("Invoices.fp7");
        for (int i = 0; i < 15; ++i)
            s->Host().AddLayout(db, "Layout " + std::to_string(i));
        s->Host().AddScript(db, "Run");
        s->Objects().OpenWindow(db, "Invoices", db.FindLayout("Layout 0"));
        s->FillMenuBarLists();
        return s;
    }();
    return *sim;
}

std::string ResultTextOf(const fmx::Data& data)
{
    char text[256] = "";
    data.GetAsText().GetBytes(text, sizeof text, 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
    return text;
}

// A manager with its handlers for one benchmark.
struct Plugin {
    TRHostFrontWindow front;
    TRMenuMgr mgr{front};
    Plugin()
    {
        Host();
        if (!mgr.CreateDefaultMenus() || !InstallMenuHandlers(mgr))
            std::abort();
        Host().RunEventLoop();
    }
    ~Plugin()
    {
        mgr.RemoveAllMenus();
        RemoveMenuHandlers();
        Host().RunEventLoop();
    }
    void Build(const std::string& code, const std::string& name, const std::string& layout)
    {
        fmx::DataAutoPtr result;
        if (!mgr.BuildMenu(code, name, kTRModeAny, layout, "Invoices", *result)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), ResultTextOf(*result).c_str());
            std::abort();
        }
    }
    void BuildContext(const std::string& code, const std::string& name)
    {
        fmx::DataAutoPtr result;
        if (!mgr.BuildContextMenu(code, name, kTRModeAny, "Invoices", "Layout 0", "0 0 0 0", *result))
            std::abort();
    }
};

void CountAllocations(benchmark::State& state, long before)
{
    bench::ReportAllocations(state, "allocs/iter", bench::HeapAllocations() - before);
}

// What the plug-in's idle call does for the menus: queued tasks, then the upkeep.
void IdleWork(TRMenuMgr& mgr)
{
    __Corvid__::HostCallScope call(__Corvid__::HostCallRecord::kHostCall, fmx::kCallIdle);
    fmx::IdleTaskMgr::GetInstance().RunTasks();
    mgr.Idle();
}

void BM_IdleWithoutMenus(benchmark::State& state)
{
    Plugin p;
    IdleWork(p.mgr);
    long before = bench::HeapAllocations();
    for (auto _ : state)
        IdleWork(p.mgr);
    CountAllocations(state, before);
}
BENCHMARK(BM_IdleWithoutMenus);

void BM_IdleWith15Menus(benchmark::State& state)
{
    Plugin p;
    for (int i = 0; i < 15; ++i)
        p.Build("FM_MENUBAR() { FM_MENU(\"Tools\") { FM_MENUSCRIPTITEM(\"Run\", \"Run\") FM_MENUITEM(FM_NEW_RECORD) } }",
                "Bar " + std::to_string(i), "Layout " + std::to_string(i));
    IdleWork(p.mgr);
    if (!p.mgr.InstalledMenu())
        std::abort();
    long before = bench::HeapAllocations();
    for (auto _ : state)
        IdleWork(p.mgr);
    CountAllocations(state, before);
}
BENCHMARK(BM_IdleWith15Menus);

std::string FortyItems()
{
    std::string code = "FM_MENUBAR() { FM_MENU(\"Forty\") {";
    const char* commands[] = {"FM_NEW_RECORD", "FM_DUPLICATE_RECORD", "FM_NEW_RECORD", "FM_DUPLICATE_RECORD"};
    for (int i = 0; i < 40; ++i)
        code += std::string(" FM_MENUITEM(\"Item ") + std::to_string(i) + "\", " + commands[i % 4] + ")";
    return code + " } }";
}

MenuRef InstalledForty(Plugin& p)
{
    p.Build(FortyItems(), "Forty", "");
    IdleWork(p.mgr);
    MenuRef root = AcquireRootMenu();
    ReleaseMenu(root);
    MenuRef forty = TRItemSubmenu(root, 2);
    if (!forty || CountMenuItems(forty) != 40)
        std::abort();
    return forty;
}

// Every item's update status, as the menu opens.
void BM_UpdateStatusOf40Items(benchmark::State& state)
{
    Plugin p;
    MenuRef forty = InstalledForty(p);
    long before = bench::HeapAllocations();
    for (auto _ : state)
        for (MenuItemIndex i = 1; i <= 40; ++i)
            mac::testing::UpdateMenuItemStatus(forty, i);
    CountAllocations(state, before);
}
BENCHMARK(BM_UpdateStatusOf40Items);

// The reference: a walk of the same items reading what the update looks at.
void BM_BareWalkOf40Items(benchmark::State& state)
{
    Plugin p;
    MenuRef forty = InstalledForty(p);
    for (auto _ : state)
        for (MenuItemIndex i = 1; i <= 40; ++i) {
            MenuCommand command = 0;
            CharParameter mark = 0;
            GetMenuItemCommandID(forty, i, &command);
            GetItemMark(forty, i, &mark);
            benchmark::DoNotOptimize(IsMenuItemEnabled(forty, i) + command + mark);
        }
}
BENCHMARK(BM_BareWalkOf40Items);

// The Menu Manager's own share: the same update events with none of the plug-in's handlers.
void BM_MenuManagerUpdateStatusWithoutHandlers(benchmark::State& state)
{
    Plugin p;
    MenuRef forty = InstalledForty(p);
    RemoveMenuHandlers();
    for (auto _ : state)
        for (MenuItemIndex i = 1; i <= 40; ++i)
            mac::testing::UpdateMenuItemStatus(forty, i);
}
BENCHMARK(BM_MenuManagerUpdateStatusWithoutHandlers);

// Builds the 50 context menus; answers their menus.
std::vector<MenuRef> Build50ContextMenus(Plugin& p)
{
    std::vector<MenuRef> menus;
    for (int i = 0; i < 50; ++i) {
        std::string code = "FM_CONTEXTMENU() {";
        for (char key : {'a', 'b', 'c', 'd', 'e'})
            code += std::string(" FM_MENUSCRIPTITEM(\"") + key + "\", \"Run\", CTRL+\"" + key + "\")";
        const std::string name = "Context " + std::to_string(i);
        p.BuildContext(code + " }", name);
        bool isMain = false;
        menus.push_back(AsMenuRef(p.mgr.FindMenuByName(name, &isMain)->GetMenu()));
    }
    return menus;
}

// A key that no context item has: every applicable menu is asked.
void BM_ShortcutLookupOver50Menus(benchmark::State& state)
{
    Plugin p;
    Build50ContextMenus(p);
    EventRef key = mac::testing::NewRawKeyEvent('z', 0, cmdKey);
    long before = bench::HeapAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.mgr.HandleKeyEvent(key));
    CountAllocations(state, before);
    ReleaseEvent(key);
}
BENCHMARK(BM_ShortcutLookupOver50Menus);

// The reference: a walk of the same 250 items comparing their shortcut characters.
void BM_BareKeyWalkOver50Menus(benchmark::State& state)
{
    Plugin p;
    const std::vector<MenuRef> menus = Build50ContextMenus(p);
    for (auto _ : state) {
        int found = 0;
        for (MenuRef m : menus)
            for (MenuItemIndex i = 1; i <= CountMenuItems(m); ++i) {
                UInt16 character = 0;
                GetMenuItemCommandKey(m, i, false, &character);
                found += character == 'Z';
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BareKeyWalkOver50Menus);

// The Menu Manager's own share: the same key asked of the same menus (each twice, as the lookup
// offers menus without a hot zone twice) with none of the plug-in's handlers installed.
void BM_MenuManagerKeyLookupWithoutHandlers(benchmark::State& state)
{
    Plugin p;
    const std::vector<MenuRef> menus = Build50ContextMenus(p);
    RemoveMenuHandlers();
    EventRef key = mac::testing::NewRawKeyEvent('z', 0, cmdKey);
    for (auto _ : state)
        for (int twice = 0; twice < 2; ++twice)
            for (MenuRef m : menus) {
                MenuRef found = nullptr;
                MenuItemIndex item = 0;
                benchmark::DoNotOptimize(IsMenuKeyEvent(m, key, kMenuEventQueryOnly, &found, &item));
            }
    ReleaseEvent(key);
}
BENCHMARK(BM_MenuManagerKeyLookupWithoutHandlers);

}  // namespace

BENCHMARK_MAIN();
