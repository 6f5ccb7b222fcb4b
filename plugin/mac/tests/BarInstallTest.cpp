// Installing a custom bar before version 55: the installed copy, the host's application menu and
// Help items moved in, the host's texts replaced and given back.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "MacCoreFixture.h"
#include "TRBarInstall.h"
#include "TRBarUpkeep.h"
#include "TRFileMakerMenu.h"
#include "mac/testing/CFBundle.h"

namespace {

// Checks the copy of a bar that gets installed, from its making through the merge of the host's
// items to its disposal. SetUp lays out a small host (bundle, application menu, File menu, a Help
// item) and captures it; a test then makes an entry, copies it and merges it with the captured
// items. Giving back takes two calls in order: TRRestoreApplicationMenuItems for the texts, then
// RestoreHostBar for the bar and Help. The two variables here are global because a plain event
// callback writes them.
int disposed = 0;
MenuRef disposedCopy = nullptr;

// The data given at installation is read as a menu, and the test expects the copy's own. Passing
// the event on lets the other handlers of the disposal run too.
OSStatus CountDispose(EventHandlerCallRef call, EventRef event, void* data)
{
    ++disposed;
    disposedCopy = static_cast<MenuRef>(data);
    return CallNextEventHandler(call, event);
}

struct BarInstallTest : MacCoreFixture {
    MenuRef hostApp = nullptr;
    std::unique_ptr<TRFileMakerMenu> captured;
    std::filesystem::path bundleRoot;

    void SetUp() override
    {
        MacCoreFixture::SetUp();
        // The counter outlives a fixture, so a count from an earlier test in the same process
        // would otherwise carry over.
        disposed = 0;
        // The host application's bundle, whose name its Quit and Hide items carry.
        // Per process: test runs in parallel must not rewrite each other's bundle.
        bundleRoot = std::filesystem::temp_directory_path() / ("trellium-bar-install-" + std::to_string(getpid()));
        std::filesystem::path app = bundleRoot / "Host.app";
        std::filesystem::create_directories(app / "Contents");
        // The stream is a temporary that closes at the end of the statement, so the property list
        // is complete on disk before the path is set.
        std::ofstream(app / "Contents/Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key>"
               "<string>FileMaker Pro</string></dict></plist>";
        mac::testing::SetMainBundlePath(app.string());
        // The host's bar: its application menu with the system's items, and a File menu.
        hostApp = Menu(0, kTRAppleMenuTitle, {"About FileMaker Pro..."});
        MenuRef prefsMenu = Menu(1500, "Prefs");
        Append(hostApp, "Preferences...", kHICommandPreferences);
        // About is item 1, so Preferences is item 2. Its submenu, ID 1500, lets a test see that
        // the restore gives back the submenu as well as the text.
        SetMenuItemHierarchicalMenu(hostApp, 2, prefsMenu);
        Append(hostApp, "Hide FileMaker Pro", kHICommandHide);
        Append(hostApp, "Quit FileMaker Pro", kHICommandQuit);
        MenuRef hostBar = Menu(0, "");
        TRSetItemText(hostBar, AppendSubmenu(hostBar, hostApp), kTRAppleMenuTitle);
        AppendSubmenu(hostBar, Menu(1001, "File", {"Open..."}));
        SetRootMenu(hostBar);
        MenuRef help = nullptr;  // the host's Help items sit in the Help menu
        MenuItemIndex first = 0;
        HMGetHelpMenu(&help, &first);
        Append(help, "FileMaker Pro Help");
        // Comes last because the capture takes the host's bar and Help items as they stand: an
        // item appended later would be missing from it.
        captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
        ASSERT_TRUE(captured);
    }
    void TearDown() override
    {
        captured.reset();
        MacCoreFixture::TearDown();
        std::error_code ignored;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::filesystem::remove_all(bundleRoot, ignored);
    }
    // A bar as the menu code builds it: titled with its application menu's caption.
    std::unique_ptr<TRRootMenu> Entry(const std::string& caption, bool withHelp, TRAppItemSettings settings = {})
    {
        MenuRef bar = Menu(0, caption);
        MenuRef app = Menu(0, kTRAppleMenuTitle, {"About Us"});
        TRSetItemText(bar, AppendSubmenu(bar, app), kTRAppleMenuTitle);
        AppendSubmenu(bar, Menu(0, "Records", {"New"}));
        // Help has to be the bar's last menu to be taken for its Help menu.
        if (withHelp)
            AppendSubmenu(bar, Menu(0, "Help", {"Guide"}));
        auto entry = std::make_unique<TRRootMenu>(bar, settings, "", "Invoices", true);
        entry->SetName("Main");
        return entry;
    }
    static std::vector<std::string> Texts(MenuRef menu, bool visibleOnly = false)
    {
        std::vector<std::string> texts;
        for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
            MenuItemAttributes a = 0;
            GetMenuItemAttributes(menu, i, &a);
            if (!visibleOnly || !(a & kMenuItemAttrHidden))
                texts.push_back(TRItemText(menu, i));
        }
        return texts;
    }
    // A null menu starts the search at the root menu, so the answer depends on which bar is shown
    // at the time.
    static std::string CommandText(MenuCommand command)
    {
        MenuRef menu = nullptr;
        MenuItemIndex index = 0;
        GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &index);
        return TRItemText(menu, index);
    }
};

TEST_F(BarInstallTest, TheCopyEndsWithTheHiddenItemAndTellsWhenItGoes)
{
    auto entry = Entry("Solution", false);
    auto copy = TRCreateInstalledCopy(*entry, CountDispose);
    ASSERT_TRUE(copy);
    MenuRef menu = AsMenuRef(copy->GetMenu());
    EXPECT_NE(menu, AsMenuRef(entry->GetMenu()));
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{kTRAppleMenuTitle, "Records", "Hidden"}));
    // Item 2 is Records: the copy has items of its own, but they open the entry's menus.
    EXPECT_EQ(TRItemSubmenu(menu, 2), TRItemSubmenu(AsMenuRef(entry->GetMenu()), 2));  // menus are shared
    EXPECT_EQ(copy->GetName(), "Main");
    EXPECT_EQ(copy->GetFileName(), "Invoices");
    EXPECT_EQ(trnative::MenuTitle(menu), "Solution");
    MenuAttributes attributes = 0;
    GetMenuAttributes(TRItemSubmenu(menu, 3), &attributes);
    EXPECT_EQ(attributes, kTRHiddenMenuAttribute);
    copy.reset();
    EXPECT_EQ(disposed, 1);
    // Only the address is compared, since the menu itself has been disposed of by now.
    EXPECT_EQ(disposedCopy, menu);
}

TEST_F(BarInstallTest, MergingShowsTheBarsApplicationMenuAndHelpWithTheCaptionInTheHostsTexts)
{
    TRAppItemSettings settings;
    settings.prefsName = "Settings...";
    settings.prefsEnabled = 0;
    auto entry = Entry("Solution", true, settings);
    auto copy = TRCreateInstalledCopy(*entry, nullptr);
    copy->MergeApplicationMenus(hostApp, captured->GetAppItems());
    MenuRef bar = AsMenuRef(copy->GetMenu());
    MenuRef root = AcquireRootMenu();
    EXPECT_EQ(root, bar);
    // AcquireRootMenu hands over a reference of its own, which has to be given back.
    ReleaseMenu(root);
    // The first item now opens the host's menu instead of the entry's; About Us was moved into it.
    EXPECT_EQ(TRItemSubmenu(bar, 1), hostApp);
    EXPECT_EQ(trnative::MenuTitle(hostApp), "Solution");
    EXPECT_EQ(Texts(hostApp, true), std::vector<std::string>{"About Us"});  // the host's own are hidden
    // The caption takes the place of the host's name inside the text: "Quit FileMaker Pro" becomes
    // "Quit Solution". A name from the settings, as for Preferences below, replaces the whole
    // text.
    EXPECT_EQ(CommandText(kHICommandQuit), "Quit Solution");
    EXPECT_EQ(CommandText(kHICommandHide), "Hide Solution");
    EXPECT_EQ(CommandText(kHICommandPreferences), "Settings...");
    EXPECT_FALSE(IsMenuCommandEnabled(nullptr, kHICommandPreferences));
    // The bar's Help items went into the Help menu, after its own.
    EXPECT_EQ(Texts(bar), (std::vector<std::string>{kTRAppleMenuTitle, "Records", "Hidden"}));
    MenuRef help = nullptr;
    MenuItemIndex first = 0;
    HMGetHelpMenu(&help, &first);
    // The host's own Help item is hidden rather than removed, so only the visible texts leave it
    // out.
    EXPECT_EQ(Texts(help, true), (std::vector<std::string>{"Search", "Guide"}));
    bool rebuilt = false;
    // The entry still has its Help menu and the copy does not, yet this must count as unchanged,
    // or the upkeep would see an edit in each bar with Help.
    EXPECT_TRUE(TRInstalledBarUnchanged(AsMenuRef(entry->GetMenu()), bar, help, &rebuilt));

    TRRestoreApplicationMenuItems(*copy);
    EXPECT_EQ(CommandText(kHICommandQuit), "Quit FileMaker Pro");
    EXPECT_EQ(CommandText(kHICommandHide), "Hide FileMaker Pro");
    EXPECT_EQ(CommandText(kHICommandPreferences), "Preferences...");
    MenuRef prefs = nullptr;
    MenuItemIndex index = 0;
    GetIndMenuItemWithCommandID(nullptr, kHICommandPreferences, 1, &prefs, &index);
    EXPECT_EQ(GetMenuID(TRItemSubmenu(prefs, index)), 1500);
    captured->RestoreHostBar();
}

TEST_F(BarInstallTest, ABarWithoutHelpSaysSoAndAQuitNameReplacesTheQuitText)
{
    TRAppItemSettings settings;
    settings.quitName = "Leave";
    settings.quitEnabled = 0;
    auto entry = Entry("", false, settings);
    auto copy = TRCreateInstalledCopy(*entry, nullptr);
    copy->MergeApplicationMenus(hostApp, captured->GetAppItems());
    EXPECT_EQ(CommandText(kHICommandQuit), "Leave");
    EXPECT_FALSE(IsMenuCommandEnabled(nullptr, kHICommandQuit));
    EXPECT_EQ(CommandText(kHICommandHide), "Hide FileMaker Pro");  // no caption: the host's name stays
    MenuRef help = nullptr;
    MenuItemIndex first = 0;
    HMGetHelpMenu(&help, &first);
    EXPECT_EQ(Texts(help, true), (std::vector<std::string>{"Search", "Help is not available"}));
    // The count includes the hidden host item, so it is the index of the notice appended after it.
    MenuItemIndex last = CountMenuItems(help);
    EXPECT_FALSE(IsMenuItemEnabled(help, last));
    MenuCommand command = 0;
    GetMenuItemCommandID(help, last, &command);
    EXPECT_EQ(command, kHICommandAppHelp);
    TRRestoreApplicationMenuItems(*copy);
    EXPECT_EQ(CommandText(kHICommandQuit), "Quit FileMaker Pro");
    captured->RestoreHostBar();
    // The notice is gone and the host's item shows again; this needs RestoreHostBar, after the
    // texts were restored.
    EXPECT_EQ(Texts(help, true), (std::vector<std::string>{"Search", "FileMaker Pro Help"}));
}

}  // namespace
