// The DLL's menus on the host's frame as Windows arranges it: another host's frame on the same
// desktop, and a maximized document window whose icon and buttons Windows puts into the bar.
#include "MenuText.h"
#include "ProcessSupport.h"
#include "winhost/Host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using wintest::BesideThisProgram;

using winhost::DatabaseSpec;
using winhost::Host;
using winhost::Options;
using winhost::WindowSpec;

constexpr int16_t kBuildMenu = 1, kRestoreMenu = 3;  // the plug-in's functions by their place
constexpr int16_t kMenus = 2;                          // the probe DLL's menu manager

const char* const kBar = R"(FM_MENUBAR() {
    FM_MENU("First") {
        FM_MENUSCRIPTITEM("One", "Report")
        FM_MENUSCRIPTITEM("Two", "Report", CTRL+"T")
        FM_MENUSCRIPTITEM("Three", "Report")
    }
    FM_MENU("Second") { FM_MENUITEM(FM_NEW_RECORD) }
})";

std::string Titles(HMENU menu)
{
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        out += (i ? "|" : "") + wintest::MenuItemText(menu, i);
    return out;
}

bool IsDocumentIcon(HMENU bar, int position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoA(bar, UINT(position), TRUE, &info) && (info.fType & MFT_BITMAP);
}

// The sales database with a document window.
void* OpenSales(Host& host, int show)
{
    DatabaseSpec sales;
    sales.name = "Sales.fp5";
    sales.location = "C:\\Data\\Sales.fp5";
    sales.layouts = {{"Entry", true}};
    sales.scripts = {"Report"};
    return host.OpenWindow(host.OpenDatabase(sales), WindowSpec{"Sales", 1, true, show});
}

// The probe DLL's menu manager on a host with the sales database.
class ProbedMenus {
public:
    explicit ProbedMenus(int show)
    {
        host = std::make_unique<Host>("Probe.fmx", Options());
        if (host->Init() != host->options().extnVersion)
            throw std::runtime_error("init refused");
        window = OpenSales(*host, show);
        if (Ask("start") != "started")
            throw std::runtime_error("no menu manager");
        host->ClearLog();
    }
    ~ProbedMenus()
    {
        Ask("stop");
        host->Shutdown();
    }

    std::string Ask(const std::string& question) { return host->Call(kMenus, question); }
    std::string Build(const std::string& name, const std::string& file)
    {
        return Ask("build|" + std::string(kBar) + "|" + name + "|5||" + file);
    }
    HMENU FrameBar() { return GetMenu(host->Frame()); }
    std::string LogText()
    {
        std::string out;
        for (const std::string& line : host->Log())
            out += line + "\n";
        return out;
    }

    std::unique_ptr<Host> host;
    void* window = nullptr;
};

// A second test host in a process of its own, its frame on top of ours; it prints its log when
// it is asked to quit.
class OtherHost {
public:
    OtherHost() : process_(Command(), 0, "the other host") {}

    // Its frame, once it has made one (null after the deadline).
    HWND WaitForFrame()
    {
        for (const DWORD deadline = GetTickCount() + 30000; GetTickCount() < deadline; Sleep(50)) {
            struct Search {
                DWORD process;
                HWND found = nullptr;
            } search{process_.Id()};
            EnumWindows(
                [](HWND window, LPARAM context) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(context);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    char name[64] = {};
                    GetClassNameA(window, name, sizeof name);
                    if (owner != s->process || std::string(name) != "FMPRO5APP")
                        return TRUE;
                    s->found = window;
                    return FALSE;
                },
                LPARAM(&search));
            if (search.found && GetMenu(search.found))
                return search.found;
        }
        return nullptr;
    }
    // What it printed, once it has quit.
    std::string Output()
    {
        PostThreadMessageA(process_.MainThread(), WM_QUIT, 0, 0);
        WaitForSingleObject(process_.Process(), 30000);
        return process_.Output();
    }

private:
    // The host program on a scenario that opens a file and a window, inits and waits.
    static std::string Command()
    {
        const std::string scenario = BesideThisProgram("other-host.scenario");
        std::ofstream(scenario) << "open Other.fp5\nwindow Other.fp5 Other\ninit\npause 60000\n";
        return "\"" + BesideThisProgram("kst-winhost.exe") + "\" \"" + scenario + "\"";
    }

    wintest::ChildProcess process_;
};

// First in this program: the plug-in looks for its frame only after the other host has shown its
// own, which then lies above ours on the desktop.
TEST(TwoHosts, ThePluginDrivesOnlyItsOwnProcesssFrame)
{
    Host ours("Trellium.fmx", Options());
    OtherHost other;
    HWND otherFrame = other.WaitForFrame();
    ASSERT_TRUE(otherFrame) << "the other host did not come up";
    ASSERT_EQ(otherFrame, FindWindowExA(nullptr, nullptr, "FMPRO5APP", nullptr))
        << "the other host's frame is the first of its class on the desktop";
    const HMENU otherBar = GetMenu(otherFrame);

    ASSERT_EQ(ours.Init(), ours.options().extnVersion);
    OpenSales(ours, SW_SHOWNORMAL);
    ASSERT_EQ("000 (OK)", ours.Call(kBuildMenu, std::string(kBar) + "|Main|||Sales"));
    EXPECT_EQ("First", wintest::MenuItemText(GetMenu(ours.Frame()), 0));
    EXPECT_EQ(otherBar, GetMenu(otherFrame));
    EXPECT_EQ("000 (OK)", ours.Call(kRestoreMenu, "Main"));
    EXPECT_EQ(ours.HostBar(), GetMenu(ours.Frame()));
    ours.Shutdown();

    const std::string log = other.Output();
    EXPECT_NE(std::string::npos, log.find("init answered")) << log;
    EXPECT_EQ(std::string::npos, log.find("WM_MDISETMENU")) << "nothing was installed there:\n" << log;
}

class MaximizedDocument : public testing::Test {
protected:
    ProbedMenus menus{SW_SHOWMAXIMIZED};
};

TEST_F(MaximizedDocument, LocationsCountFromTheFirstCustomMenu)
{
    ASSERT_EQ("000 (OK)", menus.Build("Main", "Sales"));
    HMENU bar = menus.FrameBar();
    ASSERT_TRUE(IsDocumentIcon(bar, 0)) << "the document's icon leads the bar: " << Titles(bar);
    ASSERT_EQ("First", wintest::MenuItemText(bar, 1));
    HMENU system = GetSubMenu(bar, 0);
    const int systemItems = GetMenuItemCount(system);

    const int buttons = GetMenuItemCount(bar) - 3;
    ASSERT_GT(buttons, 0) << "the document's buttons end the bar";
    for (const char* beyond : {"remove|Main:3", "remove|Main:3>1"})
        EXPECT_EQ("-001 (Invalid menu item)", menus.Ask(beyond)) << beyond;
    EXPECT_EQ(3 + buttons, GetMenuItemCount(bar)) << "no button went for a menu the bar lacks";

    EXPECT_EQ("000 (OK)", menus.Ask("remove|Main:1>2"));
    EXPECT_EQ("One|Three", Titles(GetSubMenu(bar, 1)));
    EXPECT_EQ(systemItems, GetMenuItemCount(system)) << "the document's system menu is no custom menu";

    EXPECT_EQ("000 (OK)", menus.Ask("remove|Main:2"));
    EXPECT_TRUE(IsDocumentIcon(bar, 0));
    EXPECT_EQ("First", wintest::MenuItemText(bar, 1));
    EXPECT_EQ(std::string::npos, Titles(bar).find("Second")) << Titles(bar);
}

TEST_F(MaximizedDocument, TheDocumentsSystemMenuOutlivesTheBarsThatShowedIt)
{
    ASSERT_EQ("000 (OK)", menus.Build("Main", "Sales"));
    HMENU system = GetSubMenu(menus.FrameBar(), 0);
    ASSERT_TRUE(IsDocumentIcon(menus.FrameBar(), 0));
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        ASSERT_EQ("000 (OK)", menus.Build("Main", "Sales"));
        EXPECT_TRUE(IsMenu(system)) << rebuild;
        EXPECT_EQ(system, GetSubMenu(menus.FrameBar(), 0)) << rebuild;
    }
    EXPECT_EQ("0", menus.Ask("restore|Main"));
    EXPECT_EQ(menus.host->HostBar(), menus.FrameBar());
    EXPECT_TRUE(IsMenu(system));
    EXPECT_EQ(system, GetSubMenu(menus.FrameBar(), 0));
}

TEST_F(MaximizedDocument, ReadBackLeavesTheDocumentIconOut)
{
    ASSERT_EQ("000 (OK)", menus.Build("Main", "Sales"));
    ASSERT_TRUE(IsDocumentIcon(menus.FrameBar(), 0));
    // The same code for another file is built but not installed: no icon in its bar.
    ASSERT_EQ("000 (OK)", menus.Build("Other", "Invoices"));
    const std::string installed = menus.Ask("code|Main");
    EXPECT_EQ(menus.Ask("code|Other"), installed);
    EXPECT_EQ(std::string::npos, installed.find("Restore")) << installed;
}

TEST_F(MaximizedDocument, HostCommandsFindTheirItemsPastTheIcon)
{
    ASSERT_TRUE(IsDocumentIcon(menus.host->HostBar(), 0)) << "the host's own bar shows the icon";
    HWND standard = GetDlgItem(menus.host->Frame(), 59520);
    ASSERT_TRUE(IsWindowVisible(standard));
    EXPECT_EQ("1 queued", menus.Ask("toolbars|1|0"));
    menus.Ask("send");
    EXPECT_NE(std::string::npos, menus.LogText().find("command 77 ")) << menus.LogText();
    EXPECT_FALSE(IsWindowVisible(standard));
    menus.Ask("toolbars|1|1");
    menus.Ask("send");
}

// Where a pop-up menu opened at a layout point lies on the screen: read from its window while it
// is tracked, then dismissed.
RECT gPopupRect;
void CALLBACK ReadPopup(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowA("#32768", nullptr);
    if (!popup || !IsWindowVisible(popup))
        return;
    GetWindowRect(popup, &gPopupRect);
    KillTimer(nullptr, timer);
    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST(PopupMenus, OpenAtTheLayoutPointPastTheStatusArea)
{
    for (bool statusArea : {true, false}) {
        SCOPED_TRACE(statusArea ? "status area shown" : "status area hidden");
        ProbedMenus menus(SW_SHOWNORMAL);
        DatabaseSpec invoices;
        invoices.name = "Invoices.fp5";
        invoices.location = "C:\\Data\\Invoices.fp5";
        invoices.layouts = {{"Entry", true}};
        invoices.statusArea = statusArea;
        void* window = menus.host->OpenWindow(menus.host->OpenDatabase(invoices), WindowSpec{"Invoices", 1, true, 1});
        POINT origin{0, 0};
        ClientToScreen(menus.host->DocumentWindow(window), &origin);
        gPopupRect = RECT{-1, -1, -1, -1};
        SetTimer(nullptr, 0, 50, &ReadPopup);
        EXPECT_EQ("000 (OK)", menus.Ask(R"(popup|FM_POPUPMENU() { FM_MENUSCRIPTITEM("Print", "Report") }|10|20|0)"));
        EXPECT_EQ(origin.x + 10 + (statusArea ? 70 : 0), gPopupRect.left);
        EXPECT_EQ(origin.y + 20, gPopupRect.top);
    }
}

// A toolbar the user has torn off the frame floats in a window the frame owns; the toolbar switch
// finds it there.
TEST(FloatingToolbar, IsFoundInTheWindowTheFrameOwns)
{
    ProbedMenus menus(SW_SHOWNORMAL);
    HWND frame = menus.host->Frame();
    HWND docked = GetDlgItem(frame, 59520);
    ASSERT_TRUE(docked);
    SetWindowLongPtrA(docked, GWLP_ID, 59600);  // no longer the standard toolbar
    HWND floating = CreateWindowA("STATIC", "Standard", WS_POPUP | WS_VISIBLE, 100, 100, 200, 40, frame, nullptr,
                                  nullptr, nullptr);
    HWND toolbar = CreateWindowA("ToolbarWindow32", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 200, 30, floating,
                                 reinterpret_cast<HMENU>(59520), nullptr, nullptr);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ("0 queued", menus.Ask("toolbars|1|1")) << "shown already, where it floats";
    ShowWindow(toolbar, SW_HIDE);
    EXPECT_EQ("1 queued", menus.Ask("toolbars|1|1"));
    DestroyWindow(floating);
    SetWindowLongPtrA(docked, GWLP_ID, 59520);
}

// A layout scrolled in its window moves layout points: the child under the bottom probe gives its
// horizontal scroll position, the child under the right one its vertical position.
TEST(LayoutOffsets, FollowTheScrolledChildrenUnderTheProbePoints)
{
    ProbedMenus menus(SW_SHOWNORMAL);
    HWND document = menus.host->DocumentWindow(menus.window);
    RECT client;
    GetClientRect(document, &client);
    const int w = client.right, h = client.bottom;
    struct Case {
        const char* name;
        RECT child;
        const char* offsets;
    } cases[] = {
        {"whole layout", {0, 0, w, h}, "40,-25"},
        {"bottom strip", {0, h - 20, w, h}, "40,0"},
        {"right strip", {w - 20, 0, w, h}, "70,-25"},
        {"top left corner", {0, 0, 20, 20}, "70,0"},
    };
    for (const Case& c : cases) {
        HWND child = CreateWindowA("STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, c.child.left,
                                   c.child.top, c.child.right - c.child.left, c.child.bottom - c.child.top, document,
                                   nullptr, nullptr, nullptr);
        SetScrollRange(child, SB_HORZ, 0, 100, FALSE);
        SetScrollPos(child, SB_HORZ, 30, FALSE);
        SetScrollRange(child, SB_VERT, 0, 100, FALSE);
        SetScrollPos(child, SB_VERT, 25, FALSE);
        EXPECT_EQ(c.offsets, menus.Ask("offsets")) << c.name;
        DestroyWindow(child);
    }
}

}  // namespace
