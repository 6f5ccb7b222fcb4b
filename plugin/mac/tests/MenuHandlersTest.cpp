// The event handlers: installed whole or not at all, clicks remembered for the custom context
// menu that cancels the host's own, the posted commands, keys offered to context menus.
#include <algorithm>
#include <utility>

#include "MacCoreFixture.h"
#include "TRMenuEvents.h"
#include "TRMenuHandlers.h"
#include "mac/MacWindows.h"

namespace {

// Installs the menu event handlers on the simulated system, posts mouse, key and command events,
// and checks what the handlers ask of their client. The fake client writes its calls to one list
// in order, and its flags decide how it answers. Posted events wait until they are pumped, so a
// test can look at the queue before anything runs, and must pump or flush to go on. The first
// refresh after installation also restores the persistent menus, so tests interested in later
// calls pump once and then clear the list.
struct FakeClient : TRMenuEventClient {
    std::vector<std::string> calls;
    bool contextRuleApplies = true;
    bool keyTaken = false;
    WindowRef front = nullptr;
    Point global{}, local{};

    bool refreshDuringIdle = false;  // the next idle asks for a refresh once

    void Idle() override
    {
        calls.push_back("idle");
        // The flag is cleared before the post, so the idle that this refresh causes does not post
        // again; otherwise each idle would ask for another.
        if (std::exchange(refreshDuringIdle, false))
            PostMenuCommand(kTRRefreshMenusCommand);
    }
    void RefreshAfterIdle() override { calls.push_back("refresh"); }
    void RestorePersistentMenus() override { calls.push_back("restore"); }
    bool ShowContextMenuAt(Point g, Point w, WindowRef, bool show) override
    {
        // Both the question and the real showing store their points, so after a click the fields
        // hold those of the last call.
        global = g;
        local = w;
        calls.push_back(show ? "show context menu" : "ask context rule");
        return contextRuleApplies;
    }
    bool HandleKeyEvent(EventRef) override
    {
        calls.push_back("key");
        return keyTaken;
    }
    // The item index is part of the entry, so a test can check which items were visited and in
    // what order.
    void AttachFMSubmenu(MenuRef, MenuItemIndex item) override { calls.push_back("attach " + std::to_string(item)); }
    void PopulateMenu(MenuRef) override { calls.push_back("populate"); }
    OSStatus ProcessCommand(EventHandlerCallRef, EventRef, const HICommand&) override { return noErr; }
    OSStatus UpdateCommandStatus(EventHandlerCallRef, EventRef, const HICommand&) override { return noErr; }
    void ApplyWindowSecurity() override {}
    WindowRef FrontDocumentWindow() override { return front; }
};

struct MenuHandlersTest : MacCoreFixture {
    FakeClient client;
    WindowRef window = nullptr;
    void SetUp() override
    {
        MacCoreFixture::SetUp();
        // A Rect lists top, left, bottom, right: the content starts at v 100, h 50, the origin
        // that Click adds to its local points.
        Rect bounds{100, 50, 500, 650};
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window);
        ShowWindow(window);
        SelectWindow(window);
        client.front = window;
    }
    void TearDown() override
    {
        // Removal comes before the window goes and is followed by a count, so each test also
        // proves that its handlers can all be taken out again.
        RemoveMenuHandlers();
        EXPECT_EQ(0u, mac::testing::CountAllEventHandlers()) << "handlers left behind";
        DisposeWindow(window);
        MacCoreFixture::TearDown();
    }
    // A click at a point of the window's content, as the system posts it, then the host's own
    // context menu opening as the host does for right and control clicks.
    OSStatus Click(Point local, EventMouseButton button, UInt32 modifiers)
    {
        // For a local point of v 30, h 40 the global point is v 130, h 90 and the window-relative
        // one v 52, h 40.
        Point global{SInt16(100 + local.v), SInt16(50 + local.h)};
        Point relative{SInt16(local.v + 22), local.h};  // from the top of the title bar
        mac::testing::PostMouseEvent(kEventMouseDown, global, button, modifiers, window, relative);
        // The mouse-down must be handled before the menu opens, because the handlers decide about
        // the host's menu by the click they remember. The status of the opening is the result:
        // userCanceledErr means the host's menu was cancelled.
        mac::testing::PumpEvents();
        MenuRef hostMenu = Menu(0, "Context", {"Copy"});
        return mac::testing::OpenMenu(hostMenu, kMenuContextPopUp | kMenuContextPopUpTracking);
    }
    std::vector<UInt32> PostedCommands()
    {
        std::vector<UInt32> ids;
        // Reads the waiting events without taking them from the queue, so a later pump still
        // delivers them.
        for (const auto& e : mac::testing::PostedEvents())
            ids.push_back(e.commandID);
        return ids;
    }
};

TEST_F(MenuHandlersTest, SevenHandlersAreInstalledOnceAndAskForTheUpkeep)
{
    ASSERT_TRUE(InstallMenuHandlers(client));
    EXPECT_EQ(7u, mac::testing::CountAllEventHandlers());
    EXPECT_EQ(1u, mac::testing::CountEventHandlers(GetApplicationEventTarget(), kEventClassKeyboard, kEventRawKeyDown));
    EXPECT_EQ(1u, mac::testing::CountEventHandlers(GetEventDispatcherTarget(), kEventClassMouse, kEventMouseMoved));
    // A second installation succeeds without adding handlers, and the queue still holds a single
    // refresh.
    EXPECT_TRUE(InstallMenuHandlers(client));
    EXPECT_EQ(7u, mac::testing::CountAllEventHandlers());
    EXPECT_EQ(PostedCommands(), std::vector<UInt32>{kTRRefreshMenusCommand});
    mac::testing::PumpEvents();
    EXPECT_EQ(client.calls, (std::vector<std::string>{"restore", "idle"}));
    PostMenuCommand(kTRRefreshMenusCommand);
    mac::testing::PumpEvents();
    EXPECT_EQ(client.calls.back(), "idle");
    EXPECT_EQ(client.calls.size(), 3u);  // the restore runs once
}

TEST_F(MenuHandlersTest, ARefreshIsNotPostedWhileOneWaits)
{
    ASSERT_TRUE(InstallMenuHandlers(client));
    const UInt32 refresh = kTRRefreshMenusCommand, context = kTRContextMenuCommand;
    // Three posts in a row leave one refresh waiting, which the count of idles confirms after the
    // pump.
    for (int i = 0; i < 3; ++i)
        PostMenuCommand(refresh);
    PostMenuCommand(context);
    PostMenuCommand(context);
    EXPECT_EQ(PostedCommands(), (std::vector<UInt32>{refresh, context, context})) << "context menus are never merged";
    mac::testing::PumpEvents();
    EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "idle"), 1);

    // The waiting state has to end in each of these ways. If a refresh flushed from the queue
    // still counted as waiting, no later one would ever be posted. In the last case the two posts
    // merge into one, whose idle posts another while it is being handled, which makes two runs.
    struct Case {
        const char* name;
        void (*before)(FakeClient&);  // what happens to the refresh posted first
        int refreshesRun;
    } cases[] = {
        {"run", [](FakeClient&) { mac::testing::PumpEvents(); }, 2},
        {"dropped from the queue", [](FakeClient&) { mac::testing::FlushEvents(); }, 1},
        {"asking for another while it runs", [](FakeClient& c) { c.refreshDuringIdle = true; }, 2},
    };
    for (const Case& c : cases) {
        client.calls.clear();
        PostMenuCommand(refresh);
        c.before(client);
        PostMenuCommand(refresh);
        EXPECT_EQ(PostedCommands(), std::vector<UInt32>{refresh}) << c.name;
        mac::testing::PumpEvents();
        EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "idle"), c.refreshesRun) << c.name;
    }
}

TEST_F(MenuHandlersTest, AFailedInstallationLeavesNoHandlerBehind)
{
    // There are seven handlers, so 0 to 6 let the installation fail at each of them in turn, and
    // those already installed must be taken out again.
    for (int after = 0; after < 7; ++after) {
        mac::testing::FailEventHandlerInstallation(after);
        EXPECT_FALSE(InstallMenuHandlers(client)) << after;
        EXPECT_EQ(0u, mac::testing::CountAllEventHandlers()) << after;
        EXPECT_FALSE(MenuHandlersInstalled());
    }
    // A failed installation must not ask for a refresh either, since no handler is left to receive
    // it.
    EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(MenuHandlersTest, ARightOrControlClickCancelsTheHostsContextMenuForOurs)
{
    ASSERT_TRUE(InstallMenuHandlers(client));
    // Runs the refresh posted by the installation, so its calls do not mix with those of the
    // clicks.
    mac::testing::PumpEvents();
    struct Case {
        const char* name;
        EventMouseButton button;
        UInt32 modifiers;
        bool ruleApplies;
        bool cancelled;
    } cases[] = {
        {"right click", kEventMouseButtonSecondary, 0, true, true},
        {"control click", kEventMouseButtonPrimary, controlKey, true, true},
        {"no rule applies", kEventMouseButtonSecondary, 0, false, false},
        {"plain click", kEventMouseButtonPrimary, 0, true, false},
    };
    for (const Case& c : cases) {
        client.calls.clear();
        client.contextRuleApplies = c.ruleApplies;
        // Any status other than userCanceledErr counts as not cancelled. The custom menu is not
        // shown during the click itself but by the posted command, which the next pump delivers.
        EXPECT_EQ(Click(Point{30, 40}, c.button, c.modifiers) == userCanceledErr, c.cancelled) << c.name;
        mac::testing::PumpEvents();
        bool shown = std::find(client.calls.begin(), client.calls.end(), "show context menu") != client.calls.end();
        EXPECT_EQ(shown, c.cancelled) << c.name;
        if (shown) {
            // The event carried v 52 from the top of the title bar; less the 22 of the title bar
            // that is 30 again.
            EXPECT_EQ(client.local.v, 30) << c.name;  // window-relative, less the title bar
            EXPECT_EQ(client.local.h, 40) << c.name;
            EXPECT_EQ(client.global.v, 130) << c.name;
        }
    }
}

TEST_F(MenuHandlersTest, AMouseUpBeforeTheContextCommandShowsNothing)
{
    ASSERT_TRUE(InstallMenuHandlers(client));
    mac::testing::PumpEvents();
    ASSERT_EQ(Click(Point{30, 40}, kEventMouseButtonSecondary, 0), userCanceledErr);
    mac::testing::FlushEvents();  // the mouse-up comes before the posted command is handled
    // The same place as the click: v 130, h 90 globally, and v 52 with the title bar counted.
    mac::testing::PostMouseEvent(kEventMouseUp, Point{130, 90}, kEventMouseButtonSecondary, 0, window, Point{52, 40});
    mac::testing::PumpEvents();
    // Takes the place of the flushed command. It arrives after the mouse-up has ended the click,
    // so there must be nothing left to show.
    PostMenuCommand(kTRContextMenuCommand);
    client.calls.clear();
    mac::testing::PumpEvents();
    EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "show context menu"), 0);
}

TEST_F(MenuHandlersTest, AClickInTheMenuBarBringsTheRightBarFirst)
{
    ASSERT_TRUE(InstallMenuHandlers(client));
    mac::testing::PumpEvents();
    client.calls.clear();
    // The event has no window, as the menu bar belongs to none.
    mac::testing::PostMouseEvent(kEventMouseDown, Point{5, 20}, kEventMouseButtonPrimary, 0, nullptr, Point{5, 20});
    mac::testing::PumpEvents();
    EXPECT_EQ(client.calls, std::vector<std::string>{"idle"});
    EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(MenuHandlersTest, KeysGoToContextMenusFirstAndOnToTheHostOtherwise)
{
    ASSERT_TRUE(InstallMenuHandlers(client));
    mac::testing::PumpEvents();
    // Empties the record of events that reached the default handler, so that only the keys below
    // are counted.
    mac::testing::ClearDefaultHandledEvents();
    client.keyTaken = true;
    mac::testing::PostRawKey('k', 0, cmdKey);
    mac::testing::PumpEvents();
    // A key that the client takes must stop there; the same key, not taken, must arrive at the
    // default handler once.
    EXPECT_TRUE(mac::testing::DefaultHandledEvents().empty());
    client.keyTaken = false;
    mac::testing::PostRawKey('k', 0, cmdKey);
    mac::testing::PumpEvents();
    ASSERT_EQ(mac::testing::DefaultHandledEvents().size(), 1u);
    EXPECT_EQ(mac::testing::DefaultHandledEvents()[0].eventClass, kEventClassKeyboard);
}

TEST_F(MenuHandlersTest, MenusAboutToOpenGetHostSubmenusAndLists)
{
    ASSERT_TRUE(InstallMenuHandlers(client));
    mac::testing::PumpEvents();
    client.calls.clear();
    MenuRef menu = Menu(0, "Records", {"New", "Delete"});
    mac::testing::OpenMenu(menu, kMenuContextMenuBar);
    // Each pass visits both items. The second pass follows the filling of the menu, which can
    // bring in items that the first one did not see; the fake adds none, so the indexes repeat.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"attach 1", "attach 2", "populate", "attach 1", "attach 2"}));
}

}  // namespace
