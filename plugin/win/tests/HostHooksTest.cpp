// The hooks and the procedures the plug-in puts on the test host's frame, MDI client and document
// windows, driven as a user drives the host: keys through SendInput to the focused window, clicks,
// menus opening, scripts running; and the host's windows given back when the plug-in goes.
#include "MenuText.h"
#include "winhost/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <memory>
#include <string>

#include "TRHostHooks.h"
#include "TRHostIdentity.h"
#include "TRMenuMgr.h"
#include "TRWinFrontWindow.h"
#include "TRWinHostWindows.h"
#include "fmx/Entry.h"
#include "fmx/FMX.h"

namespace {

using winhost::DatabaseSpec;
using winhost::Host;
using winhost::Options;
using winhost::WindowSpec;

const char* const kBar = R"(FM_MENUBAR() {
    FM_MENU("Custom") {
        FM_MENUITEM("Add", FM_NEW_RECORD, CTRL+"R", STRING:"add")
        FM_MENUSCRIPTITEM("Print", "Report", CTRL+"K", STRING:"print")
        FM_MENUSCRIPTITEM("Off", "Report", DISABLED)
        FM_MENUITEM(FM_UNDO)
    }
    FM_MENU("Scripts") { FM_MENUITEM("Intro", FM_NEW_RECORD) FM_MENUITEM(FM_SCRIPTS) }
})";
// Right clicks in the rectangle (10, 10) to (100, 100) of the layout show this one.
const char* const kContext = R"(FM_CONTEXTMENU() {
    FM_MENUSCRIPTITEM("Context Print", "Report", STRING:"context")
    FM_MENU("More") { FM_MENUITEM(FM_NEW_RECORD) }
})";

constexpr int32_t kNewRecord = 103, kUndo = 14, kScripts = 123;
constexpr int32_t kAnyMode = 5;

std::string Text(const fmx::Data& data)
{
    const fmx::Text& text = data.GetAsText();
    std::string out(size_t(text.GetSize()) + 1, '\0');
    text.GetBytes(out.data(), uint32_t(out.size()));
    out.resize(out.size() - 1);
    return out;
}

WNDPROC ProcOf(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)); }

// Runs the thread's messages (as the host's loop does) for a while.
void Pump(int milliseconds = 50)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

// A key pressed and released with modifiers held, as the keyboard driver sends it.
void SendKeys(const std::vector<WORD>& modifiers, WORD key)
{
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD m : modifiers)
        add(m, false);
    add(key, false);
    add(key, true);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        add(*m, true);
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    Pump(150);
}

class HostHooks : public testing::Test {
protected:
    void SetUp() override
    {
        Options options;
        options.entry = reinterpret_cast<void (*)(void*)>(&FMExternCallProc);
        options.lists[kScripts] = {"Start", "Report", "Close"};
        host_ = std::make_unique<Host>("", options);
        ASSERT_EQ(options.extnVersion, host_->Init());
        DatabaseSpec sales;
        sales.name = "Sales.fp5";
        sales.location = "C:\\Data\\Sales.fp5";
        sales.layouts = {{"Entry", true}};
        sales.scripts = {"Start", "Report", "Close"};
        sales.statusArea = false;
        sales_ = host_->OpenDatabase(sales);
        // A window that exists before the plug-in starts watching.
        document_ = host_->DocumentWindow(host_->OpenWindow(sales_, WindowSpec{"Sales", 1, true, 1}));
        hostFrameProc_ = ProcOf(host_->Frame());
        hostClientProc_ = ProcOf(host_->MDIClient());
        hostDocumentProc_ = ProcOf(document_);
        TRUsePluginHostIdentity();
        manager_ = std::make_unique<TRMenuMgr>(front_);
        ASSERT_TRUE(manager_->CreateDefaultMenus());
        ASSERT_TRUE(InstallHostHooks());
        Pump(20);
        host_->ClearLog();
    }
    void TearDown() override
    {
        RemoveHostHooks();
        manager_.reset();
        host_->Shutdown();
        host_.reset();
    }

    std::string Build(const std::string& code = kBar)
    {
        fmx::DataAutoPtr result;
        manager_->BuildMenu(code, "Main", kAnyMode, "", "Sales", *result);
        return Text(*result);
    }
    std::string BuildContext(const std::string& zone)
    {
        fmx::DataAutoPtr result;
        manager_->BuildContextMenu(kContext, "Ctx", kAnyMode, "Sales", "Entry", zone, *result);
        return Text(*result);
    }
    void Focus()
    {
        SetForegroundWindow(host_->Frame());
        SetFocus(document_);
        Pump(50);
    }
    // Keys to the front document window: the test host's windows take the focus first, as other
    // programs on the display may have taken it.
    void Press(const std::vector<WORD>& modifiers, WORD key)
    {
        SetForegroundWindow(host_->Frame());
        SetFocus(reinterpret_cast<HWND>(SendMessageA(host_->MDIClient(), WM_MDIGETACTIVE, 0, 0)));
        SendKeys(modifiers, key);
    }
    HMENU FrameBar() { return GetMenu(host_->Frame()); }
    HMENU CustomMenu(int position) { return GetSubMenu(FrameBar(), position); }
    size_t LogCount(const std::string& prefix)
    {
        const auto& log = host_->Log();
        return size_t(std::count_if(log.begin(), log.end(),
                                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    bool LogHas(const std::string& line) { return LogCount(line) > 0; }
    std::string LogText()
    {
        std::string out;
        for (const std::string& line : host_->Log())
            out += line + "\n";
        return out;
    }

    std::unique_ptr<Host> host_;
    TRWinFrontWindow front_;
    std::unique_ptr<TRMenuMgr> manager_;
    void* sales_ = nullptr;
    HWND document_ = nullptr;
    WNDPROC hostFrameProc_ = nullptr, hostClientProc_ = nullptr, hostDocumentProc_ = nullptr;
};

TEST_F(HostHooks, TheHostsWindowsAreSubclassedAndGivenBack)
{
    EXPECT_NE(hostFrameProc_, ProcOf(host_->Frame()));
    EXPECT_NE(hostClientProc_, ProcOf(host_->MDIClient()));
    EXPECT_NE(hostDocumentProc_, ProcOf(document_)) << "a window made before the hooks is subclassed too";
    HWND later = host_->DocumentWindow(host_->OpenWindow(sales_, WindowSpec{"Sales 2", 1, true, 1}));
    EXPECT_NE(hostDocumentProc_, ProcOf(later)) << "a window the MDI client makes afterwards";

    RemoveHostHooks();
    EXPECT_EQ(hostFrameProc_, ProcOf(host_->Frame()));
    EXPECT_EQ(hostClientProc_, ProcOf(host_->MDIClient()));
    EXPECT_EQ(hostDocumentProc_, ProcOf(document_)) << "no document keeps a procedure of ours";
    EXPECT_EQ(hostDocumentProc_, ProcOf(later));
    RemoveHostHooks();  // a second removal (a refused start, then shutdown) changes nothing
    EXPECT_EQ(hostFrameProc_, ProcOf(host_->Frame()));
}

// Whoever subclassed after us keeps our procedure as "the previous one"; once we are gone it must
// forward to the host's own without running anything of ours.
WNDPROC gOursSeenByLater = nullptr;
LRESULT CALLBACK LaterSubclass(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return CallWindowProcA(gOursSeenByLater, window, message, w, l);
}

TEST_F(HostHooks, ALaterSubclassKeepsAWorkingChainAfterRemoval)
{
    ASSERT_EQ("000 (OK)", Build());
    const UINT print = GetMenuItemID(CustomMenu(0), 1);
    HWND frame = host_->Frame();
    gOursSeenByLater = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaterSubclass)));
    SendMessageA(frame, WM_COMMAND, print, 0);
    host_->Idle();
    EXPECT_TRUE(LogHas("run Sales.fp5/Report")) << "ours still runs behind the later one: " << LogText();

    RemoveHostHooks();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&LaterSubclass), ProcOf(frame)) << "the later subclass stays in place";
    host_->ClearLog();
    SendMessageA(frame, WM_COMMAND, print, 0);
    SendMessageA(frame, WM_COMMAND, host_->CommandItemID(kNewRecord), 0);
    host_->Idle();
    EXPECT_FALSE(LogHas("run Sales.fp5/Report")) << "nothing of ours runs any more: " << LogText();
    EXPECT_TRUE(LogHas("command 103")) << "the host's own procedure is reached: " << LogText();
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostFrameProc_));
}


TEST_F(HostHooks, ShortcutKeysRunCustomItemsAndAreSwallowed)
{
    ASSERT_EQ("000 (OK)", Build());
    Focus();
    host_->ClearLog();
    Press({VK_CONTROL}, 'R');  // the custom New Record item
    EXPECT_TRUE(LogHas("command 103")) << "queued, then sent by the message hook: " << LogText();
    EXPECT_FALSE(LogHas("document key 82")) << "a used key reaches no window: " << LogText();

    host_->ClearLog();
    Press({VK_CONTROL}, 'K');  // the custom script item
    host_->Idle();
    EXPECT_TRUE(LogHas("run Sales.fp5/Report")) << LogText();
    EXPECT_EQ("print", manager_->GetLastItemString());

    host_->ClearLog();
    Press({VK_CONTROL}, 'S');  // the host's Save, kept from it under a custom bar
    Press({}, 'A');            // a plain key goes to the document
    EXPECT_FALSE(LogHas("document key 83")) << LogText();
    EXPECT_TRUE(LogHas("document key 65")) << LogText();
}

TEST_F(HostHooks, HelpReachesTheHostOnlyWithoutACustomBar)
{
    Focus();
    SendMessageA(host_->Frame(), WM_HELP, 0, 0);
    Press({}, VK_F1);
    EXPECT_EQ(2u, LogCount("help")) << LogText();
    ASSERT_EQ("000 (OK)", Build());
    host_->ClearLog();
    SendMessageA(host_->Frame(), WM_HELP, 0, 0);
    Press({}, VK_F1);
    EXPECT_EQ(0u, LogCount("help")) << LogText();
}

// Sees the menus Windows opens on the frame, ahead of the plug-in's procedure.
WNDPROC gPluginFrameProc = nullptr;
HMENU gOpened = nullptr;
LRESULT CALLBACK WatchMenus(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_INITMENUPOPUP)
        gOpened = reinterpret_cast<HMENU>(w);
    return CallWindowProcA(gPluginFrameProc, window, message, w, l);
}

TEST_F(HostHooks, RightClicksShowTheContextMenuOfTheirHotZone)
{
    ASSERT_EQ("000 (OK)", BuildContext("10 10 100 100"));
    TRContextualMenu* context = nullptr;
    ASSERT_TRUE(manager_->FindContextMenu("Sales", "Entry", 1, 50, 50, &context) && context);
    HMENU more = GetSubMenu(static_cast<HMENU>(context->GetMenu()), 1);
    ASSERT_TRUE(more);
    const size_t blobs = WinItemData::LiveBlobs();

    // Inside the zone: the first item is chosen by keys waiting for the menu.
    gOpened = nullptr;
    gPluginFrameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(host_->Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchMenus)));
    PostMessageA(host_->Frame(), WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(host_->Frame(), WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(document_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    SetWindowLongPtrA(host_->Frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gPluginFrameProc));
    ASSERT_TRUE(gOpened) << "the pop-up was shown";
    EXPECT_FALSE(IsMenu(gOpened)) << "and destroyed after its tracking";
    Pump();
    host_->Idle();
    EXPECT_FALSE(LogHas("document right click")) << LogText();
    EXPECT_TRUE(LogHas("run Sales.fp5/Report")) << LogText();
    EXPECT_EQ("context", manager_->GetLastItemString());
    EXPECT_TRUE(IsMenu(more)) << "the context menu's submenu outlives the pop-up it was shown in";
    EXPECT_EQ(blobs, WinItemData::LiveBlobs()) << "the items' data is shared, not copied or freed";

    // Outside it: the host's own document procedure gets the click.
    host_->ClearLog();
    SendMessageA(document_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 150));
    Pump();
    EXPECT_TRUE(LogHas("document right click")) << LogText();
    EXPECT_FALSE(LogHas("run Sales.fp5/Report")) << LogText();
}

TEST_F(HostHooks, AQueuedCommandWaitsForTheScriptRunner)
{
    ASSERT_EQ("000 (OK)", Build());
    host_->SetScriptRunning(sales_, "Start");
    manager_->RunFMCommand(kNewRecord, nullptr, 0);
    PostMessageA(host_->Frame(), WM_NULL, 0, 0);
    Pump();
    EXPECT_FALSE(LogHas("command 103")) << LogText();
    EXPECT_EQ(1u, manager_->QueuedCommands());

    host_->SetScriptRunning(nullptr, "");
    PostMessageA(host_->Frame(), WM_NULL, 0, 0);
    Pump();
    EXPECT_EQ(1u, LogCount("command 103")) << LogText();
    EXPECT_EQ(0u, manager_->QueuedCommands());
}

TEST_F(HostHooks, AltSpaceOnASecuredWindowDoesNothing)
{
    std::map<std::string, std::string> secured{{"Sales", ""}};
    manager_->SetSecuredFiles(&secured);
    SecureFileWindows(true, "Sales");
    ASSERT_FALSE(GetWindowLongA(document_, GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(0, SendMessageA(document_, WM_SYSCOMMAND, SC_KEYMENU, ' '));
    EXPECT_FALSE(LogHas("document system command")) << LogText();

    secured.clear();
    SecureFileWindows(false, "Sales");
    for (int i = 0; i < 2; ++i)  // the system menu opens and is closed at once
        PostMessageA(document_, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageA(document_, WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_TRUE(LogHas("document system command 61696")) << LogText();
    manager_->SetSecuredFiles(nullptr);
}

TEST_F(HostHooks, OpeningACustomMenuMirrorsTheHostsItemsAndLists)
{
    ASSERT_EQ("000 (OK)", Build());
    HMENU hostBar = host_->HostBar();
    EnableMenuItem(hostBar, host_->CommandItemID(kNewRecord), MF_BYCOMMAND | MF_GRAYED);
    HMENU custom = CustomMenu(0);
    SendMessageA(host_->Frame(), WM_INITMENUPOPUP, WPARAM(custom), 0);
    struct Row {
        int position;
        UINT grayed;
        const char* text;
    } rows[] = {
        {0, MF_GRAYED, "Add\tCtrl+R"},  // the host's item is grayed; the caption is the item's own
        {1, 0, "Print\tCtrl+K"},
        {2, MF_GRAYED, "Off"},         // a script item disabled by its code
        {3, 0, "Undo\tCtrl+Z"},        // no caption of its own: the host's text
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.grayed, GetMenuState(custom, UINT(r.position), MF_BYPOSITION) & MF_GRAYED) << r.position;
        EXPECT_EQ(r.text, wintest::MenuItemText(custom, r.position)) << r.position;
    }
    EnableMenuItem(hostBar, host_->CommandItemID(kNewRecord), MF_BYCOMMAND | MF_ENABLED);

    // The host's script list is copied in where its placeholder stands, and each copy runs the
    // host's entry at its place.
    HMENU scripts = CustomMenu(1);
    SendMessageA(host_->Frame(), WM_INITMENUPOPUP, WPARAM(scripts), 1);
    ASSERT_EQ(4, GetMenuItemCount(scripts));
    EXPECT_EQ("Intro\tCtrl+N", wintest::MenuItemText(scripts, 0));
    EXPECT_EQ("Report", wintest::MenuItemText(scripts, 2));
    SendMessageA(host_->Frame(), WM_INITMENUPOPUP, WPARAM(scripts), 1);
    EXPECT_EQ(4, GetMenuItemCount(scripts)) << "the last opening's copies go first";
    SendMessageA(host_->Frame(), WM_COMMAND, GetMenuItemID(scripts, 2), 0);
    EXPECT_TRUE(LogHas("command 123 Report")) << LogText();
}

TEST_F(HostHooks, TimersRunUnderTheLockWhileTheHostRunsAScript)
{
    ASSERT_EQ("000 (OK)", Build());
    HMENU custom = FrameBar();
    // Busy runs swap the bars; the first idle message after them still does, the next not.
    const struct {
        bool busy;
        bool swapped;
    } steps[] = {{false, false}, {true, true}, {true, true}, {false, true}, {false, false}};
    int step = 0;
    for (const auto& s : steps) {
        host_->SetScriptRunning(s.busy ? sales_ : nullptr, "Start");
        host_->ClearLog();
        SendMessageA(host_->Frame(), WM_TIMER, 1, 0);
        EXPECT_EQ(s.swapped, LogCount("WM_MDISETMENU") > 0) << "step " << step << "\n" << LogText();
        EXPECT_EQ(custom, FrameBar()) << step;
        ++step;
    }
    host_->SetScriptRunning(nullptr, "");
}

TEST_F(HostHooks, TheHostsBarIsOnTheFrameWhileAMenuScriptRuns)
{
    ASSERT_EQ("000 (OK)", Build());
    HMENU custom = FrameBar();
    HMENU duringRun = nullptr;
    host_->OnScriptStep([&] { duringRun = GetMenu(host_->Frame()); });
    SendMessageA(host_->Frame(), WM_COMMAND, GetMenuItemID(CustomMenu(0), 1), 0);
    host_->Idle();  // the script was queued; it runs now
    host_->OnScriptStep(nullptr);
    ASSERT_TRUE(LogHas("run Sales.fp5/Report")) << LogText();
    EXPECT_EQ(host_->HostBar(), duringRun);
    EXPECT_EQ(custom, FrameBar());
    EXPECT_EQ(0, manager_->RedrawLocks());
}

// While the host holds the frame with its own bar (inside the lock), the bar it shows takes no
// clicks: the user sees and uses the custom one only.
TEST_F(HostHooks, TheHostsBarTakesNoClicksWhileItStandsInForTheCustomBar)
{
    ASSERT_EQ("000 (OK)", Build());
    HWND frame = host_->Frame();
    MENUBARINFO bar = {};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetMenuBarInfo(frame, OBJID_MENU, 0, &bar));
    const LPARAM onBar = MAKELPARAM((bar.rcBar.left + bar.rcBar.right) / 2, (bar.rcBar.top + bar.rcBar.bottom) / 2);
    EXPECT_EQ(HTMENU, SendMessageA(frame, WM_NCHITTEST, 0, onBar)) << "the custom bar is shown";
    manager_->LockRedraw(true);
    ASSERT_EQ(host_->HostBar(), FrameBar());
    EXPECT_EQ(0, SendMessageA(frame, WM_NCHITTEST, 0, onBar));
    EXPECT_EQ(0, SendMessageA(frame, WM_NCLBUTTONDOWN, HTMENU, onBar));
    manager_->UnlockRedraw();
    EXPECT_NE(host_->HostBar(), FrameBar());
}

// A document window being made keeps the host's bar on the frame until it is first painted; one
// that is not shown never is, and gives the bar back at once.
TEST_F(HostHooks, ANewDocumentHoldsTheHostsBarUntilItIsPainted)
{
    ASSERT_EQ("000 (OK)", Build());
    HMENU custom = FrameBar();
    MDICREATESTRUCTA create = {"FMPRO5DOC", "Unpainted", GetModuleHandleA(nullptr), 0, 0, 200, 100, 0, 0};
    HWND made = reinterpret_cast<HWND>(SendMessageA(host_->MDIClient(), WM_MDICREATE, 0, LPARAM(&create)));
    ASSERT_TRUE(made);
    EXPECT_EQ(host_->HostBar(), FrameBar()) << "the host sets its window up";
    UpdateWindow(made);
    EXPECT_EQ(custom, FrameBar());
    SendMessageA(host_->MDIClient(), WM_MDIDESTROY, WPARAM(made), 0);

    for (bool visible : {true, false}) {
        host_->OpenWindow(sales_, WindowSpec{visible ? "Shown" : "Hidden", 1, visible, 1});
        EXPECT_EQ(0, manager_->RedrawLocks()) << visible;
        EXPECT_EQ(custom, FrameBar()) << visible;
    }
}

// Each key the host handles is passed on under the lock: the host's bar goes on the frame and the
// custom bar comes back. Count what that costs against the same keys without the plug-in.
TEST_F(HostHooks, KeysToADocumentCostTwoBarSwapsAndNoRedraw)
{
    constexpr int kChars = 10000;
    auto type = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kChars; ++i)
            SendMessageA(document_, WM_CHAR, 'a', 1);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    RemoveHostHooks();
    const double without = type();
    ASSERT_TRUE(InstallHostHooks());
    ASSERT_EQ("000 (OK)", Build());
    host_->ClearLog();
    const int redraws = TRMenuMgr::FrameBarRedraws();
    const double with = type();
    const size_t swaps = LogCount("WM_MDISETMENU");
    EXPECT_LE(swaps, size_t(2 * kChars)) << "WM_MDISETMENU per key: " << double(swaps) / kChars;
    EXPECT_EQ(redraws, TRMenuMgr::FrameBarRedraws()) << "nothing changed: the bar is not redrawn";
    std::printf("%d WM_CHAR: %.3f s with the plug-in, %.3f s without (%.1fx); %.2f WM_MDISETMENU per key\n",
                kChars, with, without, without > 0 ? with / without : 0.0, double(swaps) / kChars);
}

}  // namespace
