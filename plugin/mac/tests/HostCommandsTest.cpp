// Selecting the host's own item by the Apple event to the own process, the alert for a missing
// script, and the commands posted to the own event queue.
#include "MacCoreFixture.h"
#include "TRHostCommands.h"
#include "TRMenuEvents.h"
#include "mac/AEObjects.h"
#include "mac/AppleEvents.h"
#include "mac/testing/Alerts.h"
#include "mac/testing/AppleEvents.h"

namespace {

// At file scope because Record is a plain callback that knows no test object; SetUp empties it for
// each test.
std::vector<std::string> received;  // the specifiers of each event, outermost first

// Writes the container before the specifier itself, so the outermost menu comes first: item 2 of
// Recent in File becomes menu "File" > menu "Recent" > item 2. A descriptor that is not an object
// specifier adds nothing, which ends the recursion.
void Describe(const AEDesc& spec, std::string& out)
{
    if (spec.descriptorType != typeObjectSpecifier)
        return;
    AEDesc container;
    if (AEGetKeyDesc(&spec, keyAEContainer, typeWildCard, &container) == noErr) {
        Describe(container, out);
        // AEGetKeyDesc hands out a copy that belongs to the caller, so each level of the recursion
        // disposes of its own.
        AEDisposeDesc(&container);
    }
    DescType cls = 0, type = 0;
    Size size = 0;
    AEGetKeyPtr(&spec, keyAEDesiredClass, typeType, &type, &cls, sizeof cls, &size);
    char key[1024] = {};
    AEGetKeyPtr(&spec, keyAEKeyData, typeWildCard, &type, key, sizeof key - 1, &size);
    if (!out.empty())
        out += " > ";
    // A menu's key data is read as the bytes of its title, that of anything else as a 32 bit
    // index.
    if (cls == cMenu)
        out += "menu \"" + std::string(key, size_t(size)) + "\"";
    else {
        SInt32 index = 0;
        std::memcpy(&index, key, sizeof index);
        out += "item " + std::to_string(index);
    }
}

// An event without a direct object is recorded as an empty text, so it still counts as sent and
// fails a case that expects none.
OSErr Record(const AppleEvent* event, AppleEvent*, SRefCon)
{
    AEDesc direct;
    std::string text;
    if (AEGetParamDesc(event, keyDirectObject, typeWildCard, &direct) == noErr) {
        Describe(direct, text);
        AEDisposeDesc(&direct);
    }
    received.push_back(text);
    return noErr;
}

struct HostCommandsTest : MacCoreFixture {
    void SetUp() override
    {
        MacCoreFixture::SetUp();
        received.clear();
        AEInstallEventHandler('misc', 'menu', NewAEEventHandlerUPP(Record), nullptr, false);
        // Drops alerts left by earlier tests, as the alert test expects exactly one.
        mac::testing::ResetAlerts();
    }
    void TearDown() override
    {
        AERemoveEventHandler('misc', 'menu', NewAEEventHandlerUPP(Record), false);
        MacCoreFixture::TearDown();
    }
    // The bar: the application menu, File (Open, Recent > (A, B)) and Window, whose Arrange
    // item knows its submenu only by ID.
    MenuRef HostBar(std::list<TRMenu>& submenus)
    {
        MenuRef bar = Menu(0, "");
        MenuRef app = Menu(1000, kTRAppleMenuTitle, {"About FileMaker Pro..."});
        MenuRef file = Menu(1001, "File", {"Open..."});
        MenuRef recent = Menu(1002, "Recent", {"A", "B"});
        MenuRef window = Menu(1003, "Window", {"Arrange"});
        MenuRef arrange = Menu(1004, "Arrange", {"Tile"});
        AppendSubmenu(file, recent);
        // The item holds just the number 1004. The menu itself is handed over in submenus, which
        // is what lets the path 3, 1, 1 get through Window to Tile.
        SetMenuItemHierarchicalID(window, 1, 1004);
        submenus.emplace_back(arrange);
        for (MenuRef m : {app, file, window})
            AppendSubmenu(bar, m);
        return bar;
    }
    bool Perform(MenuRef bar, MenuRef saved, const std::list<TRMenu>& submenus, std::vector<int32_t> path)
    {
        // The path is passed as a bare pointer to four numbers, so short ones are filled with
        // zeros: {2, 1} becomes 2, 1, 0, 0, and an empty one four zeros.
        path.resize(4);
        bool ok = TRPerformFMMenuItem(bar, saved, submenus, path.data());
        // The event goes through the queue of the own process, so it is dispatched here before a
        // test looks at what Record received.
        mac::testing::DispatchPendingAppleEvents();
        return ok;
    }
};

TEST_F(HostCommandsTest, TheEventNamesEachMenuByTitleAndTheItemByIndex)
{
    std::list<TRMenu> submenus;
    MenuRef bar = HostBar(submenus);
    // Has the same About item as the live application menu but another title. The event must still
    // name the live menu's title, the one a host can resolve.
    MenuRef saved = Menu(0, "saved", {"About FileMaker Pro..."});
    struct Case {
        std::vector<int32_t> path;
        const char* event;  // null: nothing sent
    } cases[] = {
        {{2, 1}, "menu \"File\" > item 1"},
        {{2, 2, 2}, "menu \"File\" > menu \"Recent\" > item 2"},
        {{1, 1}, "menu \"\xEF\xA3\xBF\" > item 1"},  // the saved items stand in for the live menu
        {{3, 1, 1}, "menu \"Window\" > menu \"Arrange\" > item 1"},
        {{2, 5, 1}, nullptr},  // no item 5 to lead on
        {{2, 1, 1}, nullptr},  // Open... opens no menu
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so an event from the case before cannot stand in for a missing
        // one.
        received.clear();
        bool ok = Perform(bar, saved, submenus, c.path);
        // The result and the event have to agree: true with exactly one event, false with none.
        EXPECT_EQ(ok, c.event != nullptr) << (c.event ? c.event : "(none)");
        if (c.event)
            EXPECT_EQ(received, std::vector<std::string>{c.event});
        else
            EXPECT_TRUE(received.empty()) << received.front();
    }
    EXPECT_FALSE(TRPerformFMMenuItem(nullptr, nullptr, submenus, std::vector<int32_t>{1, 1, 0, 0}.data()));
}

TEST_F(HostCommandsTest, AMissingScriptIsNamedInAStopAlertTitledWithThePlugInsName)
{
    TRShowScriptNotFoundAlert("Print Invoice");
    // Stops the test here if no alert was shown, since back() needs an element.
    ASSERT_EQ(mac::testing::ShownAlerts().size(), 1u);
    const auto& alert = mac::testing::ShownAlerts().back();
    EXPECT_EQ(alert.type, kAlertStopAlert);
    EXPECT_EQ(alert.title, "Kestro Trellium");
    EXPECT_EQ(alert.error, "The following script can not be found in the current file: Print Invoice");
    EXPECT_EQ(alert.explanation, "");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(alert.movable);
    EXPECT_EQ(alert.defaultButton, 1);
    EXPECT_EQ(alert.cancelButton, 0);
}

TEST_F(HostCommandsTest, PostedCommandsComeFirstAndAsFromTheUser)
{
    // The key is posted first, yet has to come out last: the commands have high priority and
    // overtake it, keeping their own order between them.
    mac::testing::PostRawKey('a', 0, 0);
    PostMenuCommand(kTRRefreshMenusCommand);
    PostMenuCommand(kTRContextMenuCommand);
    auto posted = mac::testing::PostedEvents();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].commandID, kTRRefreshMenusCommand);
    EXPECT_EQ(posted[0].priority, kEventPriorityHigh);
    EXPECT_EQ(posted[0].eventClass, kEventClassCommand);
    EXPECT_EQ(posted[0].eventKind, kEventCommandProcess);
    EXPECT_EQ(posted[1].commandID, kTRContextMenuCommand);
    EXPECT_EQ(posted[2].eventClass, kEventClassKeyboard);
}

}  // namespace
