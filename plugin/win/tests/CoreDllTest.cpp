// The plug-in core in Trellium.fmx, driven by the Win32 test host: its life cycle at every
// interface version an old host sends, the refusals that must leave nothing behind, and the
// external functions as a database script calls them.
#include "MenuText.h"
#include "ProcessSupport.h"
#include "winhost/Host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TRFunctionTable.h"
#include "NestedMenuCode.h"

namespace {

using trtest::FirstItems;
using trtest::NestedMenus;

using wintest::BesideThisProgram;
using wintest::kGrabberClass;
using wintest::OurGrabber;
using winhost::DatabaseSpec;
using winhost::Host;
using winhost::Options;
using winhost::WindowSpec;

enum Function : int16_t {
    kVersion = 0,
    kBuildMenu = 1,
    kBuildContextMenu = 2,
    kRestoreMenu = 3,
    kBuildAltMenu = 6,
    kRestoreAltMenu = 8,
    kChangeItem = 10,
    kAddItem = 11,
    kRemoveItem = 12,
    kBuildPopupMenu = 13,
    kControlToolBars = 14,
    kSecureWindow = 15,
    kMakeThinClient = 16,
    kSetErrScript = 17,
    kGetItemString = 18,
    kGetLastScript = 19,
    kGetMenuCode = 20,
    kFreezeMenu = 21,
    kRefreshMenu = 22,
};

const char kBar[] = R"(FM_MENUBAR() { FM_MENU("Custom") { FM_MENUSCRIPTITEM("Print", "Report") FM_MENUITEM(FM_NEW_RECORD) } })";

// The interface version this process plays (each version runs in a process of its own).
int16_t VersionOfThisRun()
{
    const char* text = std::getenv("KST_WIN_EXTN");
    return text && *text ? int16_t(std::atoi(text)) : 17;
}

Options Named(const std::string& name, int16_t version = 17)
{
    Options options;
    options.appName = name;
    options.extnVersion = version;
    return options;
}

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of("\\/") + 1); }

std::string FrameMenuText(HWND frame, int position) { return wintest::MenuItemText(GetMenu(frame), position); }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A copy of the DLL in a folder of its own with an empty log file beside it, which switches the
// plug-in's log on without touching the log of the DLL other tests load.
std::string DllWithLog(const std::string& folderName)
{
    const std::string folder = BesideThisProgram(folderName + "\\");
    CreateDirectoryA(folder.c_str(), nullptr);
    CopyFileA(BesideThisProgram("Trellium.fmx").c_str(), (folder + "Trellium.fmx").c_str(), FALSE);
    std::ofstream(folder + "Trellium.log", std::ios::binary | std::ios::trunc);
    return folder + "Trellium.fmx";
}

// Every expected text in the log, in this order.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(std::string::npos, found) << "\"" << line << "\" after byte " << at << " of:\n" << log;
        at = found + line.size();
    }
}

TEST(LifeCycle, InitRegistersTheFunctionsAndTerminateTakesEverythingAway)
{
    const int16_t version = VersionOfThisRun();
    const std::string dll = DllWithLog("lifecycle-" + std::to_string(version));
    {
        Host host(dll, Named("Pro 6.0v4", version));
        ASSERT_EQ(version, host.Init());
        EXPECT_NE(nullptr, OurGrabber());

        // Each function answers at its old-host place with its bounds: one parameter more than
        // its maximum is refused ("?"); a function without parameters ignores what it is given.
        const TRFunctionRow* rows = TRFunctionTable();
        for (size_t i = 0; i < kTRFunctionCount; ++i) {
            const TRFunctionRow& row = rows[i];
            SCOPED_TRACE(row.name);
            if (row.maxArgs == 0) {
                EXPECT_NE("?", host.Call(row.id, "a|b"));
                continue;
            }
            std::string tooMany = "x";
            for (int n = 1; n <= row.maxArgs; ++n)
                tooMany += "|x";
            EXPECT_EQ("?", host.Call(row.id, tooMany));
        }
        EXPECT_EQ("5.0.0.b39", host.Call(kVersion, "Version"));
        host.Idle();
        host.Shutdown();
        EXPECT_EQ(nullptr, OurGrabber());
        EXPECT_EQ("", host.Call(kVersion, "Version")) << "nothing registered after the shutdown";
    }
    ExpectInOrder(ReadFile(Folder(dll) + "Trellium.log"),
                  {"Creating dynamic items list...", "Plug-in instance created", "Initialize message recieved",
                   "Message map initialized", "Checking FM version... " + std::to_string(version),
                   "Creating menu manager...", "Initializing menu grabber...", "Initialized",
                   "Terminate message recieved", "Terminated", "Closing..."});
}

TEST(LifeCycle, RefusedHostsKeepNothingOfThePlugIn)
{
    struct Case {
        const char* name;
        int16_t version;
        const char* logLine;  // why the plug-in refused
    } cases[] = {
        {"Pro 6.0v4", 18, "This FM version is not supported by current version of plug-in: 18"},
        {"Pro 6.0v4", 49, "This FM version is not supported by current version of plug-in: 49"},
        {"Web Companion Pro 5.0v3", 17, "Web version detected!!!"},
        {"Pro 6.0v4", 13, "This FM version is not supported by current version of plug-in: 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.version);
        const std::string dll = DllWithLog("refused");
        {
            Host host(dll, Named(c.name, c.version));
            const int32_t answer = host.Init();
            EXPECT_TRUE(answer < 14 || answer > 17) << answer;
            EXPECT_EQ(nullptr, OurGrabber());
            EXPECT_EQ("", host.Call(kVersion, "Version"));
            EXPECT_EQ("", host.Call(kBuildMenu, std::string(kBar) + "|Main"));
            EXPECT_EQ(host.HostBar(), GetMenu(host.Frame()));
            host.Idle();
        }
        const std::string log = ReadFile(Folder(dll) + "Trellium.log");
        ExpectInOrder(log, {"Initialize message recieved", c.logLine, "Closing..."});
        EXPECT_EQ(std::string::npos, log.find("Creating menu manager...")) << log;
    }
}

// The grabber's class taken already: the init is refused after the manager and the host's hooks
// were made, and all of it goes again.
TEST(LifeCycle, AGrabberThatCannotBeMadeRefusesTheHost)
{
    ASSERT_TRUE(wintest::TakeGrabberClass());
    const std::string dll = DllWithLog("no-grabber");
    {
        Host host(dll, Named("Pro 6.0v4"));
        const int32_t answer = host.Init();
        EXPECT_TRUE(answer < 14 || answer > 17) << answer;
        EXPECT_EQ("", host.Call(kVersion, "Version"));
        EXPECT_EQ(host.HostBar(), GetMenu(host.Frame()));
    }
    UnregisterClassA(kGrabberClass, GetModuleHandleA(nullptr));
    ExpectInOrder(ReadFile(Folder(dll) + "Trellium.log"),
                  {"Creating menu manager...", "Initializing menu grabber...",
                   "Could not initialize menu grabber... plug-in will not be loaded", "Initialized", "Closing..."});

    // The class is free again: the next host takes the plug-in.
    Host host("Trellium.fmx", Named("Pro 6.0v4"));
    EXPECT_EQ(17, host.Init());
    EXPECT_NE(nullptr, OurGrabber());
    host.Shutdown();
}

// A host with the Sales file open in one window, Trellium loaded at version 17.
class CoreDll : public testing::Test {
protected:
    void SetUp() override { Start(Named("Pro 6.0v4")); }
    void TearDown() override
    {
        if (host_)
            host_->Shutdown();
    }

    void Start(const Options& options, bool withWindow = true)
    {
        host_.reset();
        host_ = std::make_unique<Host>("Trellium.fmx", options);
        ASSERT_EQ(options.extnVersion, host_->Init());
        DatabaseSpec sales;
        sales.name = "Sales.fp5";
        sales.location = "C:\\Data\\Sales.fp5";
        sales.layouts = {{"Entry", true}, {"List", true}};
        sales.scripts = {"Start", "Report", "OnError"};
        sales_ = host_->OpenDatabase(sales);
        if (withWindow)
            window_ = host_->OpenWindow(sales_, WindowSpec{"Sales", 1, true, 1});
        host_->ClearLog();
    }

    std::string Call(Function f, const std::string& parameter) { return host_->Call(f, parameter); }
    // An idle call and the messages waiting after it: queued host commands go out on either.
    void Settle()
    {
        host_->Idle();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    HWND Frame() const { return host_->Frame(); }
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : host_->Log())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<Host> host_;
    void* sales_ = nullptr;
    void* window_ = nullptr;
};

TEST_F(CoreDll, BuildersCheckTheirParametersInOrder)
{
    struct Case {
        Function f;
        std::string parameter;
        const char* answer;
    } cases[] = {
        {kBuildMenu, std::string(kBar) + "|", "-003 (Bad menu name)"},
        {kBuildMenu, std::string(kBar) + "|Main||Sideways", "-007 (Bad mode)"},
        {kBuildMenu, std::string(kBar) + "||Entry|Sideways", "-003 (Bad menu name)"},  // the name first
        {kBuildMenu, "FM_MENUBAR( {|Main", "ERROR (Syntax error, line 1)"},
        {kBuildContextMenu, "FM_CONTEXTMENU() { }||| 1 2 3 4", "-008 (Hot zone is specified, but layout name is empty)"},
        {kBuildContextMenu, "FM_CONTEXTMENU() { }|||0 0 0 0", "-003 (Bad menu name)"},
        {kBuildAltMenu, std::string(kBar) + "|Alt|Forever", "-002 (Incorrect parameter)"},
        {kRestoreMenu, "Unknown", "-003 (Bad menu name)"},
        {kControlToolBars, "Standard Off", "-002 (Incorrect parameter)"},
        {kSecureWindow, "Maybe", "-002 (Incorrect parameter)"},
        {kChangeItem, "Nowhere:1>1|FM_MENUITEM(FM_NEW_RECORD)", "-001 (Invalid menu item)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, Call(c.f, c.parameter)) << c.f << " " << c.parameter;
}

TEST_F(CoreDll, WithoutAFrontWindowTheCurrentFileIsAGenericError)
{
    host_->Shutdown();
    Start(Named("Pro 6.0v4"), false);
    EXPECT_EQ("-005 (Generic error)", Call(kBuildMenu, std::string(kBar) + "|"))
        << "the file is looked for before the name is checked";
    EXPECT_EQ("-005 (Generic error)", Call(kMakeThinClient, ""));
    EXPECT_EQ("000 (OK)", Call(kBuildMenu, std::string(kBar) + "|Main|||Sales"));
}

TEST_F(CoreDll, ABarIsInstalledReadBackAndRestored)
{
    HMENU hostBar = host_->HostBar();
    // The parameter comes in the host's Mac Roman and the menu shows it in Windows-1252.
    const std::string code = R"(FM_MENUBAR() { FM_MENU("Caf)" "\x8E" R"(") { FM_MENUSCRIPTITEM("Print", "Report") } })";
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, code + "|Main"));
    EXPECT_EQ("Caf\xE9", FrameMenuText(Frame(), 0));
    EXPECT_TRUE(Logged("WM_MDISETMENU"));

    const std::string back = Call(kGetMenuCode, "Main");
    EXPECT_NE(std::string::npos, back.find("FM_MENU ( \"Caf\x8E\" )")) << back;
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, back + "|Again|Entry"));
    EXPECT_EQ(back, Call(kGetMenuCode, "Again")) << "read back byte for byte";
    EXPECT_EQ("", Call(kGetMenuCode, "Unknown"));

    EXPECT_EQ("000 (OK)", Call(kRestoreMenu, "Again"));
    EXPECT_EQ("000 (OK)", Call(kRestoreMenu, "")) << "no name: every bar of the current file";
    EXPECT_EQ(hostBar, GetMenu(Frame()));
}

TEST_F(CoreDll, FreezeKeepsTheBarUntilRefresh)
{
    HMENU hostBar = host_->HostBar();
    EXPECT_EQ("000 (OK)", Call(kFreezeMenu, ""));
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, std::string(kBar) + "|Main"));
    EXPECT_EQ(hostBar, GetMenu(Frame())) << "frozen: nothing installed";
    EXPECT_EQ("000 (OK)", Call(kRefreshMenu, ""));
    EXPECT_EQ("Custom", FrameMenuText(Frame(), 0));

    // Terminate while frozen gives the host its bar back.
    Call(kFreezeMenu, "");
    host_->Shutdown();
    EXPECT_EQ(hostBar, GetMenu(Frame()));
    EXPECT_EQ(nullptr, OurGrabber());
    host_.reset();
}

// Whatever the plug-in hooked while it ran, the host's windows have their own procedures back
// after the shutdown, and the library can go.
TEST_F(CoreDll, ShutdownGivesTheHostsWindowsTheirProcedures)
{
    // The procedures the windows have before the plug-in is loaded.
    host_->Shutdown();
    host_.reset();
    host_ = std::make_unique<Host>("Trellium.fmx", Named("Pro 6.0v4"));
    DatabaseSpec sales;
    sales.name = "Sales.fp5";
    sales.layouts = {{"Entry", true}};
    window_ = host_->OpenWindow(host_->OpenDatabase(sales), WindowSpec{"Sales", 1, true, 1});
    const HWND windows[] = {Frame(), host_->MDIClient(), host_->DocumentWindow(window_)};
    LONG_PTR before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = GetWindowLongPtrA(windows[i], GWLP_WNDPROC);
    ASSERT_EQ(17, host_->Init());
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, std::string(kBar) + "|Main"));
    host_->Idle();
    host_->Shutdown();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(before[i], GetWindowLongPtrA(windows[i], GWLP_WNDPROC)) << i;
    EXPECT_EQ(host_->HostBar(), GetMenu(Frame()));
    host_.reset();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);  // nothing of the freed library is called
}

TEST_F(CoreDll, ItemsAreAddedChangedAndRemoved)
{
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, std::string(kBar) + "|Main"));
    HMENU custom = GetSubMenu(GetMenu(Frame()), 0);
    ASSERT_EQ(2, GetMenuItemCount(custom));
    struct Case {
        Function f;
        const char* parameter;
        const char* answer;
        int items;         // in the custom menu afterwards
        const char* text;  // of its second item
    } cases[] = {
        {kAddItem, R"(Main:1>2|FM_MENUSCRIPTITEM("Report", "Report"))", "000 (OK)", 3, "Report"},
        {kChangeItem, R"(Main:1>2|FM_MENUSCRIPTITEM("Summary", "Report"))", "000 (OK)", 3, "Summary"},
        {kChangeItem, R"(Main:1>2|FM_MENUITEM()", "-001 (Invalid menu item)", 3, "Summary"},  // code that does not read
        {kRemoveItem, "Main:1>2", "000 (OK)", 2, "New Record\tCtrl+N"},
        {kRemoveItem, "Main:1>9", "-001 (Invalid menu item)", 2, "New Record\tCtrl+N"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, Call(c.f, c.parameter)) << c.parameter;
        EXPECT_EQ(c.items, GetMenuItemCount(custom)) << c.parameter;
        char text[64] = {};
        GetMenuStringA(custom, 1, text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(c.text, std::string(text)) << c.parameter;
    }
}

// Ends the process when the step it watches does not end in time: a loop that never ends fails
// the test instead of stalling the run.
class Watchdog {
public:
    explicit Watchdog(DWORD milliseconds) : limit_(milliseconds), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = CreateThread(nullptr, 0, &Watchdog::Watch, this, 0, nullptr);
    }
    ~Watchdog()
    {
        SetEvent(done_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(done_);
    }

private:
    static DWORD WINAPI Watch(void* self)
    {
        auto* dog = static_cast<Watchdog*>(self);
        if (WaitForSingleObject(dog->done_, dog->limit_) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "the step did not end within %lu ms\n", static_cast<unsigned long>(dog->limit_));
            std::fflush(stderr);
            ExitProcess(1);
        }
        return 0;
    }
    DWORD limit_;
    HANDLE done_;
    HANDLE thread_ = nullptr;
};

// A menu holding an item at every index is written back to its end. In a process of its own: its
// megabytes of menu code would leave the host's low memory short for the tests after it.
class CoreDllFullMenu : public CoreDll {};

TEST_F(CoreDllFullMenu, AMenuOfTheLargestItemCountReadsBack)
{
    // The host's lists stand in the menu without items of their own, so a full menu builds fast.
    std::string code = R"(FM_MENUBAR() { FM_MENU("Full") {)";
    for (int i = 1; i < 65535; ++i)
        code += "FM_MENUITEM(FM_LAYOUTS)";
    code += R"(FM_MENUSCRIPTITEM("Last", "Report") } })";
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, code + "|Main"));
    Watchdog watchdog(60000);
    const std::string back = Call(kGetMenuCode, "Main");
    EXPECT_NE(std::string::npos, back.find("\"Last\"")) << back.substr(0, 200);
}

// The largest index adds at the end as any index past the end does; past it nothing is added.
TEST_F(CoreDll, TheLargestIndexesAddAtTheEnd)
{
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, std::string(kBar) + "|Main"));
    ASSERT_EQ("000 (OK)", Call(kBuildContextMenu, "FM_CONTEXTMENU() { FM_MENUITEM(FM_COPY) }|Ctx"));
    const std::string item = R"(FM_MENUSCRIPTITEM("Z", "Report"))";
    const std::string menu = R"(FM_MENU("Y") { FM_MENUITEM(FM_PASTE) })";
    const char* const refused = "-001 (Invalid menu item)";
    struct Case {
        std::string parameter;
        const char* answer;
    } cases[] = {
        {"Main:1>65535|" + item, "000 (OK)"}, {"Main:1>65536|" + item, refused},
        {"Main:65535|" + menu, "000 (OK)"},   {"Main:65536|" + menu, refused},
        {"Ctx:65535|" + item, "000 (OK)"},    {"Ctx:65536|" + item, refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, Call(kAddItem, c.parameter)) << c.parameter;
    HMENU custom = GetSubMenu(GetMenu(Frame()), 0);
    EXPECT_EQ("Z", wintest::MenuItemText(custom, GetMenuItemCount(custom) - 1));
    const std::string bar = Call(kGetMenuCode, "Main");
    EXPECT_LT(bar.find("\"Z\""), bar.find("\"Y\"")) << "the new menu last: " << bar;
    const std::string context = Call(kGetMenuCode, "Ctx");
    EXPECT_LT(context.find("FM_COPY"), context.find("\"Z\"")) << context;
}

// Menu code describes menus at most 64 levels deep (the bar's menus are level 1, a context menu
// itself is level 1): an insertion counts the levels above the place it goes to. Win32 takes a
// chain of at most 30 submenus at a time (deeper code does not build under Wine), so the menus
// grow to 64 levels by insertions.
TEST_F(CoreDll, ItemEditsStayWithinTheDepthMenuCodeCanDescribe)
{
    const std::string refused = "-001 (Invalid menu item)";
    struct Case {
        Function f;
        std::string parameter;
        std::string answer;
    } cases[] = {
        {kBuildMenu, "FM_MENUBAR(){ " + NestedMenus(28) + " }|Deep", "000 (OK)"},
        {kAddItem, FirstItems("Deep", 29) + "|" + NestedMenus(28), "000 (OK)"},  // 56 levels
        {kAddItem, FirstItems("Deep", 57) + "|" + NestedMenus(9), refused},
        {kAddItem, FirstItems("Deep", 57) + "|" + NestedMenus(8), "000 (OK)"},  // 64 levels
        {kAddItem, FirstItems("Deep", 65) + "|FM_MENUITEM(FM_COPY)", "000 (OK)"},
        {kAddItem, FirstItems("Deep", 65) + "|" + NestedMenus(1), refused},
        {kChangeItem, FirstItems("Deep", 64) + "|" + NestedMenus(2), refused},
        {kChangeItem, FirstItems("Deep", 64) + "|" + NestedMenus(1), "000 (OK)"},
        {kBuildContextMenu, "FM_CONTEXTMENU(){ " + NestedMenus(28) + " }|Ctx|Entry|0 0 10 10", "000 (OK)"},
        {kAddItem, FirstItems("Ctx", 29) + "|" + NestedMenus(28), "000 (OK)"},  // 57 levels
        {kAddItem, FirstItems("Ctx", 57) + "|" + NestedMenus(8), refused},
        {kAddItem, FirstItems("Ctx", 57) + "|" + NestedMenus(7), "000 (OK)"},  // 64 levels
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, Call(c.f, c.parameter)) << c.parameter.substr(0, 80);
    // The writer describes what was built.
    EXPECT_EQ(0u, Call(kGetMenuCode, "Deep").rfind("FM_MENUBAR", 0));
    EXPECT_EQ(0u, Call(kGetMenuCode, "Ctx").rfind("FM_MENU", 0));
}

// The pop-up menu is tracked at once: keys posted before it choose its item.
TEST_F(CoreDll, PopupMenusRunTheChosenItem)
{
    const std::string popup =
        R"(FM_POPUPMENU() { FM_MENUSCRIPTITEM("Print", "Report", STRING:"print") FM_MENUITEM(FM_NEW_RECORD) })";
    struct Case {
        std::string parameter;  // the menu's place: the mouse, a layout point "v h", layout x and y
        int downs;
        const char* effect;
    } cases[] = {
        {popup, 1, "run Sales.fp5/Report"},
        {popup + "|10 10", 2, "command 103 New Record"},
        {popup + "|10|10", 1, "run Sales.fp5/Report"},
    };
    for (const Case& c : cases) {
        host_->ClearLog();
        for (int i = 0; i < c.downs; ++i)
            PostMessageA(Frame(), WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(Frame(), WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ("000 (OK)", Call(kBuildPopupMenu, c.parameter)) << c.parameter;
        Settle();
        EXPECT_TRUE(Logged(c.effect)) << c.parameter;
    }
    EXPECT_EQ("print", Call(kGetItemString, ""));
    EXPECT_EQ("Report", Call(kGetLastScript, ""));
    EXPECT_EQ("-002 (Incorrect parameter)", Call(kBuildPopupMenu, popup + "|")) << "an empty point";
    EXPECT_EQ("ERROR (Syntax error, line 1)", Call(kBuildPopupMenu, "FM_POPUPMENU( {"));
}

// A layout point given as x and y must fit 16 bits, as a point text must: past them the pop-up
// menu is refused, never shown at a cut point.
TEST_F(CoreDll, PopupPointsOutside16BitsAreRefused)
{
    const std::string popup = R"(FM_POPUPMENU() { FM_MENUSCRIPTITEM("Print", "Report") })";
    const char* const refused = "-002 (Incorrect parameter)";
    struct Case {
        const char* x;
        const char* y;
        const char* answer;
    } cases[] = {
        {"32767", "10", "000 (OK)"}, {"10", "32767", "000 (OK)"}, {"-32768", "10", "000 (OK)"},
        {"10", "-32768", "000 (OK)"}, {"32768", "10", refused},   {"10", "32768", refused},
        {"-32769", "10", refused},    {"10", "-32769", refused},  {"4294967306", "10", refused},  // 10 past 32 bits
        {"10", "4294967306", refused},
    };
    for (const Case& c : cases) {
        const std::string parameter = popup + "|" + c.x + "|" + c.y;
        host_->ClearLog();
        // Keys that choose the item of a menu shown (left in the queue when none is).
        PostMessageA(Frame(), WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(Frame(), WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(c.answer, Call(kBuildPopupMenu, parameter)) << parameter;
        Settle();
        EXPECT_EQ(c.answer != refused, Logged("run Sales.fp5/Report")) << parameter;
    }
}

TEST_F(CoreDll, ErrorScriptIsSet)
{
    EXPECT_EQ("000 (OK)", Call(kSetErrScript, "OnError"));
    EXPECT_EQ("", Call(kGetItemString, "")) << "no item chosen yet";
}

TEST_F(CoreDll, ToolbarsAndThinClient)
{
    // The frame outlives a host object: earlier tests may have hidden its toolbars.
    HWND standard = GetDlgItem(Frame(), 59520);
    HWND formatting = GetDlgItem(Frame(), 59521);
    ShowWindow(standard, SW_SHOW);
    ShowWindow(formatting, SW_SHOW);
    EXPECT_EQ("000 (OK)", Call(kControlToolBars, "Standard, On"));
    Settle();
    EXPECT_FALSE(Logged("command 77")) << "shown already: no command";
    EXPECT_EQ("000 (OK)", Call(kControlToolBars, "Standard, Off"));
    Settle();
    EXPECT_TRUE(Logged("command 77"));
    EXPECT_FALSE(IsWindowVisible(standard));

    // The thin client hides both toolbars and puts up a bar without the host's menus.
    EXPECT_EQ("000 (OK)", Call(kMakeThinClient, ""));
    Settle();
    Settle();
    EXPECT_FALSE(IsWindowVisible(formatting));
    EXPECT_NE(host_->HostBar(), GetMenu(Frame()));
    EXPECT_LE(GetMenuItemCount(GetMenu(Frame())), 1);
}

TEST_F(CoreDll, SecuredFilesKeepTheirString)
{
    HWND window = host_->DocumentWindow(window_);
    struct Case {
        const char* parameter;
        const char* answer;
        bool secured;  // afterwards
    } cases[] = {
        {"ON|Sales|key", "000 (OK)", true},
        {"OFF|Sales|other", "-009 (Invalid secure string)", true},
        {"OFF|Sales", "-009 (Invalid secure string)", true},
        {"OFF|Sales|key", "000 (OK)", false},
        {"ON", "000 (OK)", true},  // the front window's file, no string
        {"OFF", "000 (OK)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, Call(kSecureWindow, c.parameter)) << c.parameter;
        EXPECT_EQ(c.secured, (GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU) == 0) << c.parameter;
    }

    // A window opened later is secured when the next bar is installed.
    EXPECT_EQ("000 (OK)", Call(kSecureWindow, "ON|Sales"));
    void* later = host_->OpenWindow(sales_, WindowSpec{"Sales - 2", 1, true, 1});
    ASSERT_EQ("000 (OK)", Call(kBuildMenu, std::string(kBar) + "|Main"));
    EXPECT_EQ(0, GetWindowLongA(host_->DocumentWindow(later), GWL_STYLE) & WS_SYSMENU);
}

// Alternative menus kept with "Save" come back at the first idle call of the next load, and
// are gone after a restore with persistency. A runtime host keeps its keys under its program's
// name, apart from the other tests' hosts.
TEST(AltMenus, SavedMenusComeBackAtTheNextLoad)
{
    const Options runtime = Named("Runtime 6.0v2");
    const std::string bar = R"(FM_MENUBAR() { FM_MENU("Custom") { FM_MENUITEM(FM_NEW_RECORD) } })";
    auto load = [&](const std::function<void(Host&)>& run) {
        Host host("Trellium.fmx", runtime);
        ASSERT_EQ(17, host.Init());
        DatabaseSpec other;
        other.name = "Other.fp5";
        other.layouts = {{"Main", true}};
        host.OpenWindow(host.OpenDatabase(other), WindowSpec{"Other", 1, true, 1});
        run(host);
        host.Shutdown();
    };
    load([&](Host& host) {
        EXPECT_EQ("ERROR (Syntax error, line 1)", host.Call(kBuildAltMenu, std::string(kBar) + "|Alt|Save|Browse"))
            << "alternative menus run no scripts";
        ASSERT_EQ("000 (OK)", host.Call(kBuildAltMenu, bar + "|Alt|Save|Browse"));
        EXPECT_EQ("Custom", FrameMenuText(host.Frame(), 0));
    });
    load([](Host& host) {
        EXPECT_EQ(host.HostBar(), GetMenu(host.Frame())) << "nothing before the first idle call";
        host.Idle();
        EXPECT_EQ("Custom", FrameMenuText(host.Frame(), 0));
        EXPECT_EQ("000 (OK)", host.Call(kRestoreAltMenu, "Alt|Save"));
    });
    load([](Host& host) {
        host.Idle();
        EXPECT_EQ(host.HostBar(), GetMenu(host.Frame())) << "the restore emptied the kept menu";
    });
}

}  // namespace
