// The plug-in's start, refusals and end in the simulated host of one profile.
#include "PluginFixture.h"

#include "TRFunctionTable.h"
#include "appkit/AppKit.h"
#include "mac/AppleEvents.h"
#include "mac/Menus.h"
#include "mac/testing/CarbonEvents.h"

namespace trtest {

// Starts, refuses and stops the plug-in in one simulated host, and checks what each step leaves in
// the host's function registry, event handlers, menus and log. The host, the files sandbox and the
// bundle copy behind these pointers are made once by SetUpTestSuite and shared by the tests, so
// log records and handler counts are measured against a baseline taken inside each test. A test
// makes its own plug-in instance with an init call; TearDown shuts down one that the host still
// has accepted.
mac::testing::FilesSandbox* PluginTest::sandbox_ = nullptr;
host::SimulatedHost* PluginTest::sim_ = nullptr;
std::string* PluginTest::bundle_ = nullptr;

namespace {

// True when at least one of the two handlers is found, so a false answer proves both are gone
// while a true one does not prove both are there. The last argument, false, asks for the
// application's handler table, not the system's.
bool GrabberInstalled()
{
    AEEventHandlerUPP handler = nullptr;
    SRefCon data = 0;
    return AEGetEventHandler('FMSG', 'FMDB', &handler, &data, false) == noErr ||
           AEGetEventHandler('FMSG', 'FMGS', &handler, &data, false) == noErr;
}

// Widens char by char without decoding, which is right for ASCII text only.
std::u16string U16(const char* text) { return std::u16string(text, text + std::strlen(text)); }

using LifeCycle = PluginTest;

TEST_F(LifeCycle, InitRegistersEveryFunctionAndLogsItsSteps)
{
    // The log file keeps growing over the suite; this count lets LogRecords(before) return only
    // what this start writes.
    const size_t before = LogRecords().size();
    const ItemCount handlersBefore = mac::testing::CountAllEventHandlers();
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    const TRFunctionRow* rows = TRFunctionTable();
    for (size_t i = 0; i < kTRFunctionCount; ++i) {
        auto r = Host().Functions().Find(U16(rows[i].name));
        ASSERT_TRUE(r.has_value()) << rows[i].name;
        EXPECT_EQ(rows[i].id, r->functionId) << rows[i].name;
        EXPECT_EQ(rows[i].minArgs, r->minArgs) << rows[i].name;
        EXPECT_EQ(rows[i].maxArgs, r->maxArgs) << rows[i].name;
        // Only the low 24 bits are expected at the host: a row with flags 0x01000005 must be
        // registered with 5.
        EXPECT_EQ(rows[i].flags & 0xFFFFFF, r->flags) << rows[i].name;
        EXPECT_EQ(U16(TRRegisteredPrototype(rows[i]).c_str()), r->prototype) << rows[i].name;
    }
    // The loop found every row; the equal count shows that nothing beyond the table was
    // registered.
    EXPECT_EQ(kTRFunctionCount, Host().Functions().Size());
    EXPECT_TRUE(GrabberInstalled());
    EXPECT_LT(handlersBefore, mac::testing::CountAllEventHandlers()) << "the Carbon event handlers";
    const std::vector<std::string> expected = {
        "Initialize message recieved",
        "Message map initialized",
        "Checking FM version... " + std::to_string(TheProfile().sentVersion),
        "Creating menu manager...",
        "Initializing menu grabber...",
        "Initialized",
    };
    std::vector<std::string> logged = LogRecords(before);
    auto at = std::find(logged.begin(), logged.end(), expected[0]);
    ASSERT_NE(logged.end(), at);
    // The six records must follow each other with nothing in between. The slice is cut at the end
    // of the log, so a start that stops early gives a shorter list and a failed comparison, not a
    // read past the end.
    EXPECT_EQ(expected, std::vector<std::string>(at, at + long(std::min<size_t>(expected.size(), logged.end() - at))));
    // Searches only the records ahead of the first expected one, so the instance must be logged
    // before the init message.
    EXPECT_NE(logged.end(), std::find(logged.begin(), at, "Plug-in instance created"));
}

// Every refusal leaves nothing registered or installed, and the object goes at once (the entry
// leaves the answer field of a refused init as the host set it).
TEST_F(LifeCycle, RefusedInitsLeaveNothingBehind)
{
    // The answer column is 7 because the fixture's Init puts 7 in the result field before the
    // call: reading 7 back means the field was not touched. The last two rows send the profile's
    // own version, which leaves the application type as the reason for the refusal.
    const struct {
        const char* what;
        int16_t version;
        uint8_t appType;
        int32_t answer;
        std::string logged;
    } rows[] = {
        {"a newer host", 57, 1, 7, "This FM version is not supported by current version of plug-in: 57"},
        {"the web-publishing host", TheProfile().sentVersion, 8, 7, "Web version detected!!!"},
        {"a host edition without default bars", TheProfile().sentVersion, 3, 7,
         "Could not create menu manager... plug-in will not be loaded"},
    };
    for (const auto& r : rows) {
        const size_t before = LogRecords().size();
        const ItemCount handlers = mac::testing::CountAllEventHandlers();
        EXPECT_EQ(r.answer, Init(r.version, r.appType)) << r.what;
        std::vector<std::string> logged = LogRecords(before);
        EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), r.logged)) << r.what;
        EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), "Closing...")) << r.what;
        EXPECT_EQ(0u, Host().Functions().Size()) << r.what;
        EXPECT_FALSE(GrabberInstalled()) << r.what;
        EXPECT_EQ(handlers, mac::testing::CountAllEventHandlers()) << r.what;
        // Evaluate turns the host's error code into this text; 1202 is the answer for a function
        // that is not registered.
        EXPECT_EQ("error 1202", EvalExpectingError("Zelo_Version()")) << r.what;
    }
    // And a plug-in started afterwards in the same process works.
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    EXPECT_EQ("2.0.3.b12", Eval("Zelo_Version( \"version\" )"));
}

// Terminate gives everything back, even while the bar is frozen; a new start works again.
TEST_F(LifeCycle, TerminateGivesEverythingBackAndInitWorksAgain)
{
    const ItemCount handlers = mac::testing::CountAllEventHandlers();
    // Kept for its address only: the reference is given back at once, and the later comparison
    // asks whether the very same menu object is the root again.
    MenuRef hostRoot = AcquireRootMenu();
    ReleaseMenu(hostRoot);
    // Both rounds are held to the handler count and root taken before the first, so anything left
    // by one start and stop shows up.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(TheProfile().sentVersion, Host().Init()) << round;
        Host().Idle();
        EXPECT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {"FM_MENUBAR(){ FM_MENU(\"Mine\"){ FM_MENUITEM(FM_COPY) } }",
                                                           "Main"})))
            << round;
        EXPECT_EQ("000 (OK)", Eval(Call("Zelo_BuildContextMenu", {"FM_CONTEXTMENU(){ FM_MENUITEM(FM_COPY) }", "Ctx"})))
            << round;
        EXPECT_EQ("000 (OK)", Eval("Zelo_FreezeMenu()")) << round;
        const size_t before = LogRecords().size();
        Host().Shutdown();
        // Lets events still queued at shutdown be handled before the log, handlers and root menu
        // are examined.
        Sim().RunEventLoop();
        const std::vector<std::string> logged = LogRecords(before);
        EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), "Terminated")) << round;
        EXPECT_EQ(0u, Host().Functions().Size()) << round;
        EXPECT_FALSE(GrabberInstalled()) << round;
        EXPECT_EQ(handlers, mac::testing::CountAllEventHandlers()) << round;
        MenuRef root = AcquireRootMenu();
        ReleaseMenu(root);
        EXPECT_EQ(hostRoot, root) << round;
    }
}

// From version 55 the host's AppKit application menu gets the plug-in's hook at the first idle call
// of every plug-in instance, and loses it at terminate.
TEST_F(LifeCycle, EveryInstanceHooksTheApplicationMenu)
{
    if (TheProfile().version < 55)
        GTEST_SKIP() << "no AppKit application menu before version 55";
    // Asks for the menu and its delegate anew at each call, since the hook shows as a change of
    // delegate.
    auto delegate = [] { return Sim().AppKit()->ApplicationMenu()->delegate(); };
    const auto* hosts = delegate();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(TheProfile().sentVersion, Host().Init()) << round;
        // Init alone must not hook the menu; the delegate may change only with the idle call
        // below.
        EXPECT_EQ(hosts, delegate()) << round;
        Host().Idle();
        EXPECT_NE(hosts, delegate()) << round;
        Host().Shutdown();
        EXPECT_EQ(hosts, delegate()) << round;
    }
}

// From version 55 a custom bar's application-menu items live in the host's AppKit application menu:
// choosing them runs their scripts, and terminate gives the host its own menu back as it was.
TEST_F(LifeCycle, TheBarsApplicationItemsRunFromTheAppKitMenuUntilTerminate)
{
    if (TheProfile().version < 55)
        GTEST_SKIP() << "no AppKit application menu before version 55";
    const std::string hostsMenu = Sim().AppKit()->DumpApplicationMenu();
    ASSERT_EQ(TheProfile().sentVersion, Host().Init());
    Host().Idle();
    ASSERT_EQ("000 (OK)",
              Eval(Call("Zelo_BuildMenu",
                        {"FM_MENUBAR(){ FM_APPMENU(\"Invoicer\"){ FM_MENUSCRIPTITEM(\"Print Them\", \"Print Invoice\")"
                         " FM_MACPREFERENCES(\"Setup\", \"Oops\") } FM_MENU(\"Mine\"){ FM_MENUITEM(FM_COPY) } }",
                         "Main"})));
    Host().Idle();
    appkit::NSMenu* menu = Sim().AppKit()->ApplicationMenu().get();
    // Answers the index of the first item with the title, or -1, which the ASSERT_LE checks catch
    // before the index is used. The L matters: both returns of the lambda must have the type long.
    auto indexOf = [menu](const std::string& title) {
        for (long i = 0; i < menu->numberOfItems(); ++i)
            if (menu->itemAtIndex(i)->title() == title)
                return i;
        return -1L;
    };
    auto runs = [](const std::string& script) {
        size_t n = 0;
        // Adds 1 for a line that begins with the text. The space after the script name keeps a
        // longer name with the same beginning from being counted.
        for (const std::string& line : Host().Log().Topic("script"))
            n += line.find("run Invoices.fmp12::" + script + " ") == 0;
        return n;
    };
    const long custom = indexOf("Print Them");
    ASSERT_LE(0, custom) << Sim().AppKit()->DumpApplicationMenu();
    // Choosing the item is not enough for the check: the event loop and an idle call come first,
    // then the script log is read.
    Sim().AppKit()->ChooseApplicationMenuItem(custom);
    Sim().RunEventLoop();
    Host().Idle();
    EXPECT_EQ(1u, runs("Print Invoice")) << Host().Log().Text();

    const long prefs = indexOf("Setup");
    ASSERT_LE(0, prefs) << Sim().AppKit()->DumpApplicationMenu();
    Sim().AppKit()->ChooseApplicationMenuItem(prefs);
    Sim().RunEventLoop();
    Host().Idle();
    EXPECT_EQ(1u, runs("Oops")) << "the bar's preferences script: " << Host().Log().Text();

    Host().Shutdown();
    Sim().RunEventLoop();
    // Compares the menu's dump with the one taken before the plug-in started, so a custom item
    // left behind or a host item not put back would differ.
    EXPECT_EQ(hostsMenu, Sim().AppKit()->DumpApplicationMenu());
}

}  // namespace
}  // namespace trtest
