// The menu manager of the DLL on the test host's MDI frame: custom bars installed and given back,
// chosen items running host commands and scripts, shortcuts, pop-up menus, toolbars, secured
// windows and menus read back as code.
#include "MenuText.h"
#include "winhost/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using winhost::DatabaseSpec;
using winhost::Host;
using winhost::Options;
using winhost::WindowSpec;

// The tests send text questions to the plug-in through the simulated host and check the answer,
// the host's log, and the real Win32 menus and windows of the frame. Start makes the host, a
// database and a window, then asks for the start; TearDown asks for the stop while the host still
// exists. Choosing an item queues its work: host commands go out at the question "send", scripts
// run at the host's Idle. Tests clear the log between steps, so that a line found there belongs to
// the step just made.
constexpr int16_t kMenus = 2;
constexpr int32_t kNewRecord = 103, kWindowList = 123;

// Tests address these items by position: CustomID(0) is Add, 1 Print, 2 Missing. Nope is not among
// the scripts Start gives the database, so Missing is the item whose script cannot be found.
// FM_SCRIPTS stands for the host's window list, command 123.
const char* const kBar = R"(FM_MENUBAR() {
    FM_MENU("Custom") {
        FM_MENUITEM("Add", FM_NEW_RECORD, STRING:"add")
        FM_MENUSCRIPTITEM("Print", "Report", STRING:"print")
        FM_MENUSCRIPTITEM("Missing", "Nope")
        FM_MENUSCRIPTITEM("Remove", "Close", CTRL+"DEL")
    }
    FM_MENU("Windows") { FM_MENUITEM(FM_SCRIPTS) }
})";

class MenusDll : public testing::Test {
protected:
    void SetUp() override { Start(WindowSpec{"Sales", 1, true, 1}); }
    void TearDown() override
    {
        Ask("stop");
        host_->Shutdown();
        host_.reset();
    }

    void Start(const WindowSpec& window)
    {
        Options options;
        // The dash is a separator, so these six entries are five windows: Invoices is the third
        // window but sits at zero-based position 3.
        options.lists[kWindowList] = {"Sales", "Sales - 2", "-", "Invoices", "Contacts", "Remote"};
        host_ = std::make_unique<Host>("Probe.fmx", options);
        ASSERT_EQ(host_->Init(), options.extnVersion);
        DatabaseSpec sales;
        sales.name = "Sales.fp5";
        sales.location = "C:\\Data\\Sales.fp5";
        sales.layouts = {{"Entry", true}, {"List", true}};
        sales.scripts = {"Start", "Report", "Close", "OnError"};
        sales_ = host_->OpenDatabase(sales);
        window_ = host_->OpenWindow(sales_, window);
        ASSERT_EQ("started", Ask("start"));
        host_->ClearLog();
    }

    std::string Ask(const std::string& question) { return host_->Call(kMenus, question); }
    HMENU FrameBar() { return GetMenu(host_->Frame()); }
    bool LogHas(const std::string& line)
    {
        const auto& log = host_->Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    std::string LogText()
    {
        std::string out;
        for (const std::string& line : host_->Log())
            out += line + "\n";
        return out;
    }
    // Writes the mode straight into the host's database object: 2 is Layout mode, 0 the mode the
    // tests return to. Nothing is notified, so a question such as "install|1" must follow before
    // the bar changes.
    void SetMode(uint8_t mode) { static_cast<uint8_t*>(sales_)[684] = mode; }
    // The id of the custom item at the position of the frame bar's first menu.
    UINT CustomID(int position) { return GetMenuItemID(GetSubMenu(FrameBar(), 0), position); }
    // Later questions find the bar by this name, as in "restore|Main". Building also installs: the
    // frame shows the bar without a further question.
    std::string Build(const std::string& code = kBar, const std::string& name = "Main")
    {
        return Ask("build|" + code + "|" + name + "|5||Sales");
    }

    std::unique_ptr<Host> host_;
    void* sales_ = nullptr;
    void* window_ = nullptr;
};

TEST_F(MenusDll, TheBarGoesOnTheFrameAndComesBack)
{
    HMENU hostBar = host_->HostBar();
    ASSERT_EQ(hostBar, FrameBar());
    ASSERT_EQ("000 (OK)", Build());
    ASSERT_NE(hostBar, FrameBar());
    EXPECT_EQ("Custom", wintest::MenuItemText(FrameBar(), 0));
    EXPECT_TRUE(LogHas("WM_MDISETMENU Custom")) << LogText();

    host_->ClearLog();
    EXPECT_EQ("installed", Ask("install|1"));
    EXPECT_TRUE(host_->Log().empty()) << "a second install for the same window changes nothing: " << LogText();

    SetMode(2);  // Layout mode: the host's own bar
    Ask("install|1");
    EXPECT_EQ(hostBar, FrameBar());
    EXPECT_NE(std::string::npos, LogText().find("WM_MDISETMENU restore")) << LogText();
    // The custom bar was taken off the frame but kept: back in mode 0 a plain install shows it
    // again without another build.
    SetMode(0);
    Ask("install|1");
    EXPECT_EQ("Custom", wintest::MenuItemText(FrameBar(), 0));

    EXPECT_EQ("0", Ask("restore|Main"));
    EXPECT_EQ(hostBar, FrameBar());
    EXPECT_EQ("none", Ask("state").substr(0, 4));
}

TEST_F(MenusDll, ChosenItemsRunHostCommandsAndScripts)
{
    ASSERT_EQ("000 (OK)", Build());
    EXPECT_EQ("ran", Ask("choose|" + std::to_string(CustomID(0))));
    EXPECT_EQ("1 sent, 0 waiting", Ask("send"));
    // The log carries the host's own text of command 103, not the custom title Add, so the host's
    // item is what was run.
    EXPECT_TRUE(LogHas("command 103 New Record\tCtrl+N")) << LogText();

    // Scripts chosen outside the host's idle call run at the next one.
    host_->ClearLog();
    EXPECT_EQ("ran", Ask("choose|" + std::to_string(CustomID(1))));
    host_->Idle();
    EXPECT_NE(std::string::npos, LogText().find("run Sales.fp5/Report")) << LogText();
    EXPECT_NE(std::string::npos, Ask("state").find("item string print, script Report"));

    // A script that cannot be found still answers "ran"; the failure shows up as an alert. That
    // alert is gone by the next reading, so the empty answer further down speaks for the second
    // choice alone.
    EXPECT_EQ("ran", Ask("choose|" + std::to_string(CustomID(2))));
    EXPECT_EQ("Kestro Trellium: The following script can not be found in the current file: Nope\n", Ask("alerts"));
    Ask("errscript|OnError");
    host_->ClearLog();
    Ask("choose|" + std::to_string(CustomID(2)));
    host_->Idle();
    EXPECT_EQ("", Ask("alerts")) << "the error script runs instead";
    EXPECT_NE(std::string::npos, LogText().find("run Sales.fp5/OnError")) << LogText();
    EXPECT_EQ("not ours", Ask("choose|" + std::to_string(host_->CommandItemID(kNewRecord))));
}

TEST_F(MenusDll, ShortcutsAndTheHostsOwnKeys)
{
    struct Case {
        int key, modifiers;
        const char* answer;
    } withoutBar[] = {{'S', 2, "passed"}, {VK_F3, 0, "passed"}, {VK_DELETE, 2, "passed"}};
    for (const Case& c : withoutBar)
        EXPECT_EQ(c.answer, Ask("key|" + std::to_string(c.key) + "|" + std::to_string(c.modifiers))) << c.key;

    ASSERT_EQ("000 (OK)", Build());
    host_->ClearLog();
    // Modifier 2 is Ctrl. Keys that custom items show are used, as Ctrl+Del for Remove, but so are
    // some that no item of kBar has, such as Ctrl+S. Ctrl+A still passes to the host.
    const Case withBar[] = {
        {'S', 2, "used"},       // the host's Save is kept from it
        {'N', 2, "used"},       // the custom New Record item's shortcut (the host's Ctrl+N)
        {VK_F3, 0, "used"},     {'E', 3, "used"}, {'A', 2, "passed"}, {VK_F4, 4, "used"},
        {VK_DELETE, 2, "used"},  // a shortcut shown is a shortcut that works
        {VK_SHIFT, 1, "passed"},
    };
    for (const Case& c : withBar)
        EXPECT_EQ(c.answer, Ask("key|" + std::to_string(c.key) + "|" + std::to_string(c.modifiers))) << c.key;
    Ask("send");
    host_->Idle();
    EXPECT_TRUE(LogHas("command 103 New Record\tCtrl+N")) << LogText();
    EXPECT_NE(std::string::npos, LogText().find("run Sales.fp5/Close")) << LogText();
}

TEST_F(MenusDll, CtrlDigitsChooseFromTheWindowList)
{
    ASSERT_EQ("000 (OK)", Build());
    host_->ClearLog();
    // 51 is the key code of the digit 3. Separators are not counted, so the third window after
    // Sales and Sales - 2 is Invoices.
    EXPECT_EQ("used", Ask("key|51|2"));  // Ctrl+3
    Ask("send");
    EXPECT_TRUE(LogHas("command 123 Invoices")) << LogText();
    host_->ClearLog();
    EXPECT_EQ("used", Ask("key|55|2"));  // Ctrl+7: no seventh window, swallowed
    EXPECT_EQ("0 sent, 0 waiting", Ask("send"));
}

TEST_F(MenusDll, TheWindowListOpensWithTheHostsEntries)
{
    ASSERT_EQ("000 (OK)", Build());
    HMENU windows = GetSubMenu(FrameBar(), 1);
    EXPECT_EQ(0, GetMenuItemCount(windows)) << "a placeholder until the list is asked for";
    EXPECT_EQ("used", Ask("key|49|2"));  // Ctrl+1 fills it from the host's list
    // Five windows and one separator. This check must be fatal: for a missing item GetMenuState
    // returns -1, which has the separator bit set, so the check of position 2 below would pass on
    // an empty menu.
    ASSERT_EQ(6, GetMenuItemCount(windows));
    EXPECT_EQ("Sales", wintest::MenuItemText(windows, 0));
    EXPECT_EQ(UINT(MF_SEPARATOR), GetMenuState(windows, 2, MF_BYPOSITION) & MF_SEPARATOR);
    // The path counts from one, unlike the Win32 calls: 2>1 is the first item of the second menu.
    // The whole list is that one item, although it shows six entries.
    EXPECT_EQ("000 (OK)", Ask("remove|Main:2>1"));
    EXPECT_EQ(0, GetMenuItemCount(windows)) << "the placeholder goes, the copies with it";
}

TEST_F(MenusDll, PopupMenusRunWhatIsChosen)
{
    const std::string popup = R"(FM_POPUPMENU() { FM_MENUSCRIPTITEM("Print", "Report") FM_MENUITEM(FM_NEW_RECORD) })";
    for (int downs : {1, 2}) {
        host_->ClearLog();
        // The keys are posted before the pop-up is asked for, because the question does not return
        // until the menu closes; they wait in the queue for the menu to take them.
        for (int i = 0; i < downs; ++i)
            PostMessageA(host_->Frame(), WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(host_->Frame(), WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ("000 (OK)", Ask("popup|" + popup + "|10|10|0"));
        Ask("send");
        host_->Idle();
        EXPECT_NE(std::string::npos,
                  LogText().find(downs == 1 ? "run Sales.fp5/Report" : "command 103 New Record"))
            << downs << "\n"
            << LogText();
    }
    PostMessageA(host_->Frame(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ("000 (OK)", Ask("popup|" + popup + "|10|10|1"));
    EXPECT_EQ("ERROR (Syntax error, line 1)", Ask("popup|FM_POPUPMENU( {|0|0|1"));
}

TEST_F(MenusDll, ToolbarsAreSwitchedByTheirCommands)
{
    HWND standard = GetDlgItem(host_->Frame(), 59520);
    ASSERT_TRUE(IsWindowVisible(standard));
    // The first field is a sum of 1, 2 and 4, one bit per toolbar; the second is show or hide.
    // Commands are queued just for toolbars not yet in the wanted state, so 6 = 2 + 4 queues two
    // below.
    EXPECT_EQ("0 queued", Ask("toolbars|1|1")) << "already shown: no command";
    EXPECT_EQ("1 queued", Ask("toolbars|1|0"));
    Ask("send");
    EXPECT_FALSE(IsWindowVisible(standard));
    EXPECT_TRUE(LogHas("command 77 Standard")) << LogText();
    EXPECT_EQ("2 queued", Ask("toolbars|6|0"));
    Ask("send");
    HWND formatting = GetDlgItem(host_->Frame(), 59521);
    EXPECT_FALSE(IsWindowVisible(formatting));
    EXPECT_EQ("0 queued", Ask("toolbars|7|0")) << "all hidden already";
    EXPECT_EQ("3 queued", Ask("toolbars|7|1"));
    Ask("send");
    EXPECT_TRUE(IsWindowVisible(standard));
    EXPECT_TRUE(IsWindowVisible(formatting));
}

TEST_F(MenusDll, SecuringANormalWindow)
{
    HWND window = host_->DocumentWindow(window_);
    ASSERT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU);
    Ask("secure|Sales|1");
    EXPECT_EQ(0, GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU) << "the buttons go with the system menu";
    Ask("secure|Sales|0");
    EXPECT_EQ(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
              GetWindowLongA(window, GWL_STYLE) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    // Boxes taken away as well: unsecuring brings all three back.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~(WS_SYSMENU | WS_MINIMIZEBOX));
    // No secure comes right before this call, so the styles must return however they were lost,
    // not merely as the undoing of the plug-in's own change.
    Ask("secure|Sales|0");
    EXPECT_EQ(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
              GetWindowLongA(window, GWL_STYLE) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST_F(MenusDll, SecuringAMaximizedWindow)
{
    // Windows puts the buttons of a maximized MDI child on the frame's menu bar, so securing has
    // to work on the bar's items and leave the window's style alone.
    void* maximized = host_->OpenWindow(sales_, WindowSpec{"Sales - 3", 1, true, 3});
    HWND window = host_->DocumentWindow(maximized);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    ASSERT_TRUE(GetMenuItemCount(FrameBar()) > 0);
    ASSERT_TRUE(GetMenuState(FrameBar(), SC_CLOSE, MF_BYCOMMAND) != UINT(-1)) << "the MDI buttons are on the bar";
    EXPECT_EQ("true", Ask("secureactive|1"));
    EXPECT_EQ(UINT(-1), GetMenuState(FrameBar(), SC_CLOSE, MF_BYCOMMAND));
    EXPECT_EQ(UINT(-1), GetMenuState(FrameBar(), SC_MINIMIZE, MF_BYCOMMAND));
    EXPECT_EQ(style, GetWindowLongA(window, GWL_STYLE));
    EXPECT_EQ("false", Ask("secureactive|0"));
    EXPECT_NE(UINT(-1), GetMenuState(FrameBar(), SC_CLOSE, MF_BYCOMMAND)) << "the buttons are rebuilt";
}

TEST_F(MenusDll, MenuCodeReadBackBuildsTheSameBar)
{
    ASSERT_EQ("000 (OK)", Build());
    const std::string code = Ask("code|Main");
    ASSERT_NE(std::string::npos, code.find("FM_MENUBAR")) << code;
    // The code read back is built under a second name and read again, so two outputs are compared;
    // kBar itself may be laid out differently.
    ASSERT_EQ("000 (OK)", Ask("build|" + code + "|Again|1||Sales"));
    EXPECT_EQ(code, Ask("code|Again")) << "byte for byte";
    EXPECT_EQ("", Ask("code|Unknown"));
}

TEST_F(MenusDll, LayoutOffsetsFollowTheStatusArea)
{
    EXPECT_EQ("70,0", Ask("offsets"));
}

}  // namespace
