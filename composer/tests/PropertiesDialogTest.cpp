// The item properties dialog driven as the user would: the platform boxes' repair, the shortcut
// pop-up, the Windows-items warning, the choosers, and what OK writes into the row.
#include "FMSyntaxParserBase.h"
#include "FM_SmallPanes.h"
#include "LayoutPanes.h"
#include "UFM_PropertiesDialog.h"
#include "pp/UModalAlerts.h"
#include "pp/URegistrar.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UModalDialogs::ClickPane;
using UModalDialogs::QueueAction;

// The trailing arguments make a row that is enabled, unchecked, runs the script "Script" and has
// an empty user string, with modifier none and key 0. Tests rely on these starting values, for
// instance when "Run" must still be the name after a Cancel. The caller owns the row, and the
// dialog gets just a pointer to it.
std::unique_ptr<FM_ComposerMenuItemData> ScriptRow(short dialogID = 203)
{
    return std::make_unique<FM_ComposerMenuItemData>(dialogID, "Run", mb_platform_all, 1, mb_item_kind_script,
                                                     mb_modifier_none, 0, true, false, "Script", 0, "");
}

// Command 0 stands for a row with no host command yet, and the dialog then opens with OK disabled.
// Command 42 is FM_COPY, which shows as "Copy" while hasName is false.
std::unique_ptr<FM_ComposerMenuItemData> CommandRow(unsigned long command = 0, bool hasName = false)
{
    return std::make_unique<FM_ComposerMenuItemData>(207, hasName ? "Mine" : "Menu Item", mb_platform_all, hasName,
                                                     mb_item_kind_menuitem, mb_modifier_none, 0, true, false, "",
                                                     command, "");
}

// The text is captured by value because the action runs later, inside Run, when the arguments of
// this call are gone. The pane has to exist in the row's layout, since the result of FindPaneByID
// is used without a check.
UModalDialogs::Action SetText(PaneIDT pane, const std::string& text)
{
    return [pane, text](LWindow& dialog) { dialog.FindPaneByID(pane)->SetDescriptor(text); };
}

// Items count from 1, so item 1 of the shortcut pop-up is "None". The pane must be a control, as
// the cast is not checked at run time.
UModalDialogs::Action ChooseItem(PaneIDT pane, SInt32 item)
{
    return [pane, item](LWindow& dialog) { static_cast<LControl*>(dialog.FindPaneByID(pane))->SetValue(item); };
}

// Runs a check on the dialog in the middle of the user's actions.
UModalDialogs::Action Look(std::function<void(LWindow&)> check)
{
    // A check is an action like any other, so it takes its turn between the clicks queued before
    // and after it. Checks may capture a test's locals by reference as long as Run is called while
    // those locals are still alive.
    return check;
}

// Each test queues its actions first and then calls Run, because the dialog is modal and the test
// gets control back when it has closed. The queue, the recorded alerts and the two choosers are
// static state that outlives a single test.
class PropertiesDialog : public ::testing::Test {
protected:
    // Registration is done once for the suite, as the dialogs are built from these layouts and
    // pane classes.
    static void SetUpTestSuite()
    {
        RegisterPowerPlantClasses();
        RegisterComposerResources();
        RegisterComposerClasses();
    }
    // A failed ASSERT can leave actions in the queue, and the next test's dialog would then play
    // them. The choosers are taken out as well, since one of them holds a reference to a local of
    // the test that set it.
    void TearDown() override
    {
        UModalDialogs::ClearQueuedActions();
        UModalAlerts::ClearAlertsShown();
        UFM_PropertiesDialog::SetScriptChooser(nullptr);
        UFM_PropertiesDialog::SetMenuChooser(nullptr);
    }
    // Returns the message that closed the dialog. The queued actions must end with a click that
    // closes it, on pane 1 for OK or pane 2 for Cancel.
    MessageT Run(FM_ComposerItemData& row, bool menusOnly = false, bool warn = false)
    {
        // A value the dialog would not produce by itself, so that an empty menuCode afterwards
        // proves the dialog has cleared it.
        menuCode = "unset";
        return UFM_PropertiesDialog::RunModalDialog(&row, nullptr, menuCode, menusOnly, warn);
    }
    std::string menuCode;
};

TEST_F(PropertiesDialog, LayoutsHoldThePanesTheDialogUses)
{
    // Each entry is a layout, a pane ID and the class code of the pane. The tests find panes by
    // these numbers and cast them without a check, so a changed ID or class is better caught here
    // than as a crash in another test.
    ExpectLayoutPanes({
        {201, 10, 'etxt'}, {201, 11, 'chbx'}, {201, 18, 'chbx'}, {201, 28, 'stxt'}, {201, 31, 'chbx'},
        {202, 13, 'chbx'}, {203, 16, 'popb'}, {203, 17, 'etxt'}, {203, 19, 'push'}, {203, 21, 'chbx'},
        {207, 23, 'push'}, {207, 29, 'view'}, {207, 32, 'stxt'}, {207, 33, 'stxt'}, {207, 34, 'stxt'},
        {209, 22, 'etxt'}, {210, 31, 'chbx'}, {212, 24, 'popb'}, {212, 20, 'chbx'},
    });
}

TEST_F(PropertiesDialog, PlatformBoxesAreRepairedToAPlatformTheCodeCanSay)
{
    // Pane 11 is Windows, 12 is classic and 13 is Carbon. Three boxes allow more combinations than
    // there are platform values, so the result depends on the direction of the click as well as on
    // the boxes. Windows with classic becomes Windows alone when reached by switching Carbon off,
    // but becomes all platforms when reached from Windows by switching classic on.
    struct Case {
        e_platform_value_t from;
        PaneIDT click;
        e_platform_value_t to;
    };
    const Case cases[] = {
        {mb_platform_all, 13, mb_platform_win},  // Carbon off leaves Windows and classic: Windows alone
        {mb_platform_all, 12, mb_platform_win},
        {mb_platform_all, 11, mb_platform_mac},
        {mb_platform_maccarbon, 13, mb_platform_maccarbon},  // the only box turns on again
        {mb_platform_win, 12, mb_platform_all},
        {mb_platform_win, 13, mb_platform_all},
        {mb_platform_mac, 11, mb_platform_all},
        {mb_platform_macclassic, 11, mb_platform_all},
        {mb_platform_mac, 12, mb_platform_maccarbon},
    };
    for (const Case& c : cases) {
        // OK writes into the row, so each case takes a fresh one and sets its starting platform
        // before the dialog reads it.
        auto row = ScriptRow();
        row->SetPlatform(c.from);
        QueueAction(ClickPane(c.click));
        QueueAction(ClickPane(1));
        ASSERT_EQ(Run(*row), msg_OK);
        EXPECT_EQ(row->GetPlatform(), c.to) << c.from << " click " << c.click;
    }
}

TEST_F(PropertiesDialog, RowsOffWindowsOrBoundToTheirMenuCannotChangePlatform)
{
    // One pass for each reason to lock the boxes. With false the row is off Windows but may change
    // platform, and with true it is on Windows but may not. A dialog that looked at just one of
    // the two flags would fail one of the passes.
    for (bool availOnWin : {false, true}) {
        auto row = ScriptRow();
        row->SetAvailOnWin(availOnWin);
        row->SetCanChangePlatform(availOnWin ? false : true);
        row->SetPlatform(availOnWin ? mb_platform_maccarbon : mb_platform_all);
        QueueAction(Look([&](LWindow& dialog) {
            for (PaneIDT box : {11, 12, 13})
                EXPECT_FALSE(dialog.FindPaneByID(box)->IsEnabled()) << box;
        }));
        QueueAction(ClickPane(1));
        ASSERT_EQ(Run(*row), msg_OK);
        // The boxes are locked, yet the row that is off Windows does not keep its platform: it
        // came in as all and leaves as mac. The bound row keeps maccarbon.
        EXPECT_EQ(row->GetPlatform(), availOnWin ? mb_platform_maccarbon : mb_platform_mac);
    }
}

TEST_F(PropertiesDialog, ShortcutPopupListsEveryKeyTheReaderAccepts)
{
    // The list starts with "None" and ends with 25 named keys, from LEFT to F12. The last twelve
    // are the function keys, which lets other tests find them by counting back from the end.
    const auto& items = UFM_PropertiesDialog::ShortcutKeyItems();
    EXPECT_EQ(items.front(), "None");
    EXPECT_EQ(items[items.size() - 25], "LEFT");
    EXPECT_EQ(items.back(), "F12");
    std::vector<long> keys;
    // A character counts as a key of its own when char_map maps it to itself. One that maps to
    // zero or to another character is left out, as the reader would not hand it back as it stands.
    for (int c = 0; c < 128; ++c)
        if (char_map[c] != 0 && char_map[c] == c)
            keys.push_back(c);
    // A named key is stored as the complement of its index in shortcutMap, so index 0 is -1 and
    // index 3 is -4. Characters are positive, and the sign alone tells the two kinds apart.
    for (int index = 0; index < kShortcutMapCount; ++index)
        keys.push_back(~index);
    // The extra item is "None", which has no key.
    EXPECT_EQ(items.size(), keys.size() + 1);

    // Every key shows as its own item and comes back unchanged, touched or not.
    for (long key : keys) {
        // The untouched pass shows that opening the dialog and clicking OK does not change the
        // key. The touched pass shows that the chosen item is turned back into the same key.
        for (bool touch : {false, true}) {
            auto row = ScriptRow();
            // A character key needs a modifier. Without one it could not stay chosen, and the test
            // would fail for a reason that has nothing to do with the list.
            row->SetModifier(mb_modifier_ctrl);
            row->SetModifierChar(key);
            SInt32 shown = 0;
            QueueAction(Look([&](LWindow& dialog) {
                shown = dialog.FindPaneByID(16)->GetValue();
                if (touch) {
                    // Going to "None" first makes the second choice a real change of value.
                    // Choosing the item that is already shown might pass without the dialog
                    // reading it.
                    ChooseItem(16, 1)(dialog);
                    ChooseItem(16, shown)(dialog);
                }
            }));
            QueueAction(ClickPane(1));
            ASSERT_EQ(Run(*row), msg_OK);
            EXPECT_EQ(row->GetModifierChar(), key) << key << (touch ? " touched" : "");
            // In a Mac menu an item whose text starts with a hyphen is a separator line, so this
            // key is listed with a space before it. For a negative key, ~key gives the index back:
            // ~(-4) is 3.
            const std::string text = key == '-' ? " -" : key > 0 ? std::string(1, char(key)) : shortcutMap[~key];
            // The control's value counts from 1 and the vector from 0.
            EXPECT_EQ(items[size_t(shown - 1)], text) << key;
        }
    }
}

TEST_F(PropertiesDialog, KeyTheListLacksIsKeptUnlessTheUserChoosesAnother)
{
    auto row = ScriptRow();
    row->SetModifier(mb_modifier_ctrl);
    row->SetModifierChar('a');  // the reader gives capitals only
    // No item stands for 'a', so the dialog can not work the key out from the pop-up. It has to
    // remember what the row came with until the user chooses something.
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_EQ(row->GetModifierChar(), 'a');

    // With N items F12 is item N, which puts F1 at N - 11. The row still carries 'a' from the
    // first run, so this shows that a real choice replaces a key the list lacks.
    QueueAction(ChooseItem(16, SInt32(UFM_PropertiesDialog::ShortcutKeyItems().size()) - 11));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_EQ(row->GetModifierChar(), ~long(kFirstFunctionKeyIndex));
}

TEST_F(PropertiesDialog, WithoutAModifierOnlyFunctionKeysCanBeChosen)
{
    auto row = ScriptRow();
    // Puts a space after each enabled item, hence the space at the end of the expected text.
    // Reading the whole pop-up also catches a character key that is enabled by mistake.
    auto enabledItems = [](LWindow& dialog) {
        auto* popup = static_cast<LPopupButton*>(dialog.FindPaneByID(16));
        std::string enabled;
        for (SInt32 item = 1; item <= popup->CountMenuItems(); ++item)
            if (popup->IsMenuItemEnabled(item))
                enabled += popup->GetMenuItemText(item) + " ";
        return enabled;
    };
    // The clicks in this check are called directly with the dialog instead of being queued. A
    // queued click would run after this action has returned, too late for the expectations that
    // follow it.
    QueueAction(Look([&](LWindow& dialog) {
        EXPECT_EQ(enabledItems(dialog), "None F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 ");
        ClickPane(14)(dialog);  // CTRL on: the first character key is taken
        // Item 2 is the first key after "None". Turning a modifier on moves the choice there,
        // although "None" stays enabled as well.
        EXPECT_EQ(dialog.FindPaneByID(16)->GetValue(), 2);
        auto* popup = static_cast<LPopupButton*>(dialog.FindPaneByID(16));
        for (SInt32 item = 1; item <= popup->CountMenuItems(); ++item)
            EXPECT_TRUE(popup->IsMenuItemEnabled(item)) << item;
        ClickPane(14)(dialog);  // off again: back to none
        EXPECT_EQ(dialog.FindPaneByID(16)->GetValue(), 1);
        // With F12 at item N, F5 is at N - 7. In the row it becomes the complement of the first
        // function key's index plus 4, as checked at the end.
        const SInt32 f5 = SInt32(UFM_PropertiesDialog::ShortcutKeyItems().size()) - 7;
        ChooseItem(16, f5)(dialog);
        ClickPane(15)(dialog);
        ClickPane(15)(dialog);  // a function key stays when the modifiers go
        EXPECT_EQ(dialog.FindPaneByID(16)->GetValue(), f5);
    }));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_EQ(row->GetModifier(), mb_modifier_none);
    EXPECT_EQ(row->GetModifierChar(), ~long(kFirstFunctionKeyIndex + 4));
}

// The row is written only on the final OK: Cancel after declining the warning leaves it whole.
TEST_F(PropertiesDialog, WindowsItemsWarningThenCancelLeavesTheRowAsItWas)
{
    // The menu is offered for all platforms and may become the Apple menu. Together with the warn
    // argument of Run, this is what brings up the warning when the box in pane 18 is on.
    FM_ComposerMenuData menu(201, "Tools", 0, mb_platform_all, 1);
    menu.SetCanBeAppleMenu(true);
    // The name is edited too, so that a dialog which wrote the row before asking would be caught
    // by more than the Apple flag.
    QueueAction(SetText(10, "Loom"));
    QueueAction(ClickPane(18));
    // The answer has to wait in its queue before OK is clicked, because the alert comes up inside
    // that click.
    UModalAlerts::QueueAnswer(2);  // Cancel: back to the dialog
    QueueAction(ClickPane(1));
    // Needed to end the run: after the declined warning the dialog is still open, with its edits
    // in place.
    QueueAction(ClickPane(2));
    EXPECT_EQ(Run(menu, false, true), msg_Cancel);
    EXPECT_FALSE(menu.IsAppleMenu());
    EXPECT_EQ(menu.GetName(), "Tools");
    EXPECT_EQ(menu.GetPlatform(), mb_platform_all);
    // The count is asserted before the first alert is read, as the list could be empty.
    ASSERT_EQ(UModalAlerts::AlertsShown().size(), 1u);
    EXPECT_EQ(UModalAlerts::AlertsShown()[0].text, "This menu contains Windows-only items. They will be deleted when "
                                                  "the menu is defined as Apple/Application Menu for Mac.");

    // The first run left the row alone, so the box starts off again and one click turns it on.
    QueueAction(ClickPane(18));
    UModalAlerts::QueueAnswer(1);  // "Delete"
    QueueAction(ClickPane(1));
    EXPECT_EQ(Run(menu, false, true), msg_OK);
    EXPECT_TRUE(menu.IsAppleMenu());
    // The row came in for all platforms. An Apple menu exists on the Mac alone, so accepting it
    // also narrows the platform.
    EXPECT_EQ(menu.GetPlatform(), mb_platform_mac);
}

TEST_F(PropertiesDialog, OkWritesExactlyWhatChanged)
{
    auto row = ScriptRow();
    // The fields get values that differ from those of a new row. A field the dialog forgot to load
    // would be written back as its default and show up below.
    row->SetModifier(mb_modifier_alt);
    row->SetModifierChar(~long(3));
    row->SetUserString("u");
    row->SetCheckedOn(true);
    // The dialog writes into the row itself, so the old values have to be copied before it runs.
    const auto before = row->Clone();
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    auto* after = row.get();
    EXPECT_EQ(after->GetName(), before->GetName());
    EXPECT_EQ(after->GetModifier(), before->GetModifier());
    EXPECT_EQ(after->GetModifierChar(), before->GetModifierChar());
    EXPECT_STREQ(after->GetUserString(), "u");
    EXPECT_TRUE(after->GetCheckedOn());
    EXPECT_TRUE(after->GetEnabled());
    EXPECT_STREQ(after->GetScriptOrOrigMenuName(), "Script");

    // Pane 22 holds the user string and pane 20 the enabled box, which starts on and is turned off
    // by the click. The shortcut is not touched and has to come through a second time.
    QueueAction(SetText(22, "v"));
    QueueAction(ClickPane(20));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_STREQ(row->GetUserString(), "v");
    EXPECT_FALSE(row->GetEnabled());
    EXPECT_EQ(row->GetModifierChar(), ~long(3));
}

TEST_F(PropertiesDialog, OkFollowsTheFieldsARowNeeds)
{
    auto row = ScriptRow();
    // Pane 17 is the script name, which a script row can not do without.
    QueueAction(SetText(17, ""));
    QueueAction(Look([](LWindow& dialog) { EXPECT_FALSE(dialog.FindPaneByID(1)->IsEnabled()); }));
    // Were this click taken, the dialog would close with an empty script name and the later
    // actions would never reach it. The final "Other" therefore proves that it was ignored.
    QueueAction(ClickPane(1));  // ignored while disabled
    QueueAction(SetText(17, "Other"));
    QueueAction(Look([](LWindow& dialog) { EXPECT_TRUE(dialog.FindPaneByID(1)->IsEnabled()); }));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_STREQ(row->GetScriptOrOrigMenuName(), "Other");

    // Emptying a field and clicking OK in one go does not get past OK.
    QueueAction([](LWindow& dialog) {
        // Both steps are in one action, so no other queued action comes between the change and the
        // click. The click goes straight to the control, and OK has to hold even then.
        dialog.FindPaneByID(10)->SetDescriptor("");
        static_cast<LControl*>(dialog.FindPaneByID(1))->SimulateHotSpotClick();
    });
    // The dialog is still there to be cancelled if OK was refused. Had OK been taken, Run would
    // return msg_OK.
    QueueAction(ClickPane(2));
    EXPECT_EQ(Run(*row), msg_Cancel);
    EXPECT_EQ(row->GetName(), "Run");

    // A menu without a name has OK disabled from the moment it opens, before anything has been
    // edited.
    FM_ComposerMenuData menu(201, "", 0, mb_platform_all, 1);
    QueueAction(Look([](LWindow& dialog) { EXPECT_FALSE(dialog.FindPaneByID(1)->IsEnabled()); }));
    QueueAction(SetText(10, "Tools"));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(menu), msg_OK);
    EXPECT_EQ(menu.GetName(), "Tools");
}

// A text menu code can not hold is refused in its field, with the reason under it; the row stays
// as it was. The same text edited into something menu code holds is taken.
TEST_F(PropertiesDialog, TextsMenuCodeCannotHoldAreRefusedAtTheirField)
{
    using namespace std::string_literals;
    // The texts are std::string because one holds a NUL: the s suffix keeps all eight characters,
    // while a plain C string would end after "nul". The two Unicode separators are spelt as their
    // UTF-8 bytes.
    const struct {
        std::string text;
        const char* reason;
    } texts[] = {
        {"Say \"Hi\"", "Menu code can not hold a double quote (\")."},
        {"two\rlines", "Menu code can not hold a line break."},
        {"two\nlines", "Menu code can not hold a line break."},
        {"two\xE2\x80\xA8lines", "Menu code can not hold a line break."},  // U+2028
        {"two\xE2\x80\xA9lines", "Menu code can not hold a line break."},  // U+2029
        {"nul\0byte"s, "Menu code can not hold a NUL character."},
    };
    // Each field has its own pane for the reason: 38 for the caption, 39 for the script name and
    // 40 for the user string. The caption is tried on a menu and on a script row.
    const struct {
        const char* row;
        PaneIDT field;
        PaneIDT reason;
    } fields[] = {{"menu", 10, 38}, {"script", 10, 38}, {"script", 17, 39}, {"script", 22, 40}};
    for (const auto& field : fields) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(field.row) + " field " + std::to_string(field.field) + ": " + text.reason);
            // Held through the base class so that a menu can take the script row's place. The
            // check below then works for both.
            std::unique_ptr<FM_ComposerItemData> row = ScriptRow();
            if (std::string(field.row) == "menu")
                row = std::make_unique<FM_ComposerMenuData>(201, "Orders", 0, mb_platform_all, 1);
            const std::unique_ptr<FM_ComposerItemData> before = row->Clone();
            // The reason must be hidden at first, or finding it visible after the edit would prove
            // nothing.
            QueueAction(Look([&](LWindow& dialog) { EXPECT_FALSE(dialog.FindPaneByID(field.reason)->IsVisible()); }));
            QueueAction(SetText(field.field, text.text));
            QueueAction(Look([&](LWindow& dialog) {
                EXPECT_FALSE(dialog.FindPaneByID(1)->IsEnabled());
                EXPECT_TRUE(dialog.FindPaneByID(field.reason)->IsVisible());
                EXPECT_EQ(dialog.FindPaneByID(field.reason)->GetDescriptor(), text.reason);
            }));
            QueueAction(ClickPane(1));  // refused
            // Ends the dialog that the refused OK left open. Getting msg_Cancel back is the proof
            // of the refusal.
            QueueAction(ClickPane(2));
            ASSERT_EQ(Run(*row), msg_Cancel);
            EXPECT_EQ(row->GetName(), before->GetName());
            EXPECT_STREQ(row->GetScriptOrOrigMenuName(), before->GetScriptOrOrigMenuName());
            EXPECT_STREQ(row->GetUserString(), before->GetUserString());
        }
        // The bad text goes in first so that there is a reason to take away again. The field must
        // recover within the same dialog, without being reopened.
        QueueAction(SetText(field.field, "Say \"Hi\""));
        QueueAction(SetText(field.field, "Say Hi"));
        QueueAction(Look([&](LWindow& dialog) { EXPECT_FALSE(dialog.FindPaneByID(field.reason)->IsVisible()); }));
        QueueAction(ClickPane(1));
        auto row = ScriptRow();
        ASSERT_EQ(Run(*row), msg_OK) << field.field;
    }
}

TEST_F(PropertiesDialog, QuitOrPreferencesKindIsForMacCarbonOnly)
{
    // Item 2 of the kind pop-up is the Quit item and item 3 is Preferences. The row is allowed to
    // be either one or a script.
    for (SInt32 kind : {2, 3}) {
        auto row = ScriptRow(212);
        row->SetCanBeQuitItem(true);
        row->SetCanBeMacPreferences(true);
        row->SetCanBeScriptItem(true);
        QueueAction(ChooseItem(24, kind));
        QueueAction(Look([](LWindow& dialog) {
            // Modifiers, shortcut and user string are among the panes that are locked for these
            // two kinds.
            for (PaneIDT pane : {14, 15, 16, 21, 22})
                EXPECT_FALSE(dialog.FindPaneByID(pane)->IsEnabled()) << pane;
        }));
        QueueAction(ClickPane(1));
        ASSERT_EQ(Run(*row), msg_OK);
        // The row started out for all platforms, so the choice of kind has narrowed it without a
        // click on a platform box.
        EXPECT_EQ(row->GetPlatform(), mb_platform_maccarbon);
        EXPECT_EQ(row->GetItemKind(), kind == 2 ? mb_item_kind_macquit : mb_item_kind_macpreferences);
    }
}

TEST_F(PropertiesDialog, ScriptChooserFillsNameAndCaption)
{
    // Stands in for the host's script chooser. It fills in the name and answers msg_OK, as if the
    // user had picked a script, and the accented letter checks that the name passes through whole.
    UFM_PropertiesDialog::SetScriptChooser([](LCommander*, std::string& name) {
        name = "Drucken ä";
        return MessageT(msg_OK);
    });
    struct Case {
        const char* caption;
        const char* after;
    };
    // An empty caption takes the script's name. So does "Script", which equals the row's old
    // script name and therefore just follows it. "Own" was typed by the user and is kept.
    const Case cases[] = {{"", "Drucken ä"}, {"Script", "Drucken ä"}, {"Own", "Own"}};
    for (const Case& c : cases) {
        auto row = ScriptRow();
        // The caption has to be in place before the chooser is clicked, since the choice decides
        // whether to replace it.
        QueueAction(SetText(10, c.caption));
        QueueAction(ClickPane(19));
        QueueAction(ClickPane(1));
        ASSERT_EQ(Run(*row), msg_OK);
        EXPECT_STREQ(row->GetScriptOrOrigMenuName(), "Drucken ä");
        EXPECT_EQ(row->GetName(), c.after) << c.caption;
    }
}

TEST_F(PropertiesDialog, HostCommandChoices)
{
    struct Choice {
        const char* name;
        const char* display;
        bool isMenu;
    };
    // The chooser below reads this through a reference, so one stub serves the three parts of the
    // test. It has to be set before each Run.
    Choice choice{};
    UFM_PropertiesDialog::SetMenuChooser([&](LCommander*, bool, std::string& name, std::string& display,
                                             std::string& code, bool& isMenu) {
        name = choice.name;
        display = choice.display;
        isMenu = choice.isMenu;
        // Menu code comes back for a whole menu alone. Its lines end in CR, as in the code the
        // composer writes.
        code = isMenu ? "FM_MENU(FM_MENU_EDIT)\r{\rFM_MENUITEM(FM_COPY)\r}\r" : "";
        return MessageT(msg_OK);
    });

    // A host list command: its caption comes from the host, so the caption and shortcut go.
    choice = {"FM_SCRIPTS", "Scripts", false};
    auto row = CommandRow();
    QueueAction(Look([](LWindow& dialog) { EXPECT_FALSE(dialog.FindPaneByID(1)->IsEnabled()); }));
    QueueAction(ClickPane(23));
    QueueAction(Look([](LWindow& dialog) {
        EXPECT_FALSE(dialog.FindPaneByID(10)->IsVisible());
        EXPECT_TRUE(dialog.FindPaneByID(32)->IsVisible());
        EXPECT_EQ(dialog.FindPaneByID(32)->GetDescriptor(), "Scripts");
        EXPECT_FALSE(dialog.FindPaneByID(16)->IsEnabled());
        EXPECT_TRUE(dialog.FindPaneByID(1)->IsEnabled());
    }));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_STREQ(row->GetScriptOrOrigMenuName(), "FM_SCRIPTS");
    // The chooser handed over a name and no number, so the dialog must have looked the ID up from
    // "FM_SCRIPTS".
    EXPECT_EQ(row->GetHostCommandID(), 123u);
    EXPECT_FALSE(row->HasName());
    EXPECT_EQ(menuCode, "");

    // A whole menu: the window shrinks to its compact height and hands back the menu's code.
    choice = {"FM_MENU_EDIT", "Edit", true};
    row = CommandRow(42);
    // Filled in by the first check while the window still has its full height, then compared by
    // the check after the choice.
    SInt16 fullHeight = 0;
    QueueAction(Look([&](LWindow& dialog) { fullHeight = dialog.GetFrame().bottom - dialog.GetFrame().top; }));
    QueueAction(ClickPane(23));
    QueueAction(Look([&](LWindow& dialog) {
        EXPECT_EQ(dialog.FindPaneByID(17)->GetDescriptor(), "Edit (and subitems)");
        EXPECT_LT(dialog.GetFrame().bottom - dialog.GetFrame().top, fullHeight);
        EXPECT_FALSE(dialog.FindPaneByID(16)->IsVisible());
        EXPECT_TRUE(dialog.FindPaneByID(1)->IsEnabled());
    }));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row, true), msg_OK);
    EXPECT_EQ(menuCode, "FM_MENU(FM_MENU_EDIT)\r{\rFM_MENUITEM(FM_COPY)\r}\r");

    // Menus only: a single command keeps OK disabled.
    choice = {"FM_COPY", "Copy", false};
    row = CommandRow();
    QueueAction(ClickPane(23));
    QueueAction(Look([](LWindow& dialog) { EXPECT_FALSE(dialog.FindPaneByID(1)->IsEnabled()); }));
    // OK is disabled for a single command here, so Cancel is the way to end the run.
    QueueAction(ClickPane(2));
    EXPECT_EQ(Run(*row, true), msg_Cancel);
}

TEST_F(PropertiesDialog, DefaultCaptionBoxTogglesTheCaptionField)
{
    auto row = CommandRow(42);  // FM_COPY without a caption of its own
    QueueAction(Look([](LWindow& dialog) {
        EXPECT_EQ(dialog.FindPaneByID(10)->GetDescriptor(), "Copy");
        EXPECT_FALSE(dialog.FindPaneByID(10)->IsEnabled());
    }));
    // The box starts on because the row has no caption of its own. This click turns it off and
    // opens the field, so it has to come before the new text.
    QueueAction(ClickPane(31));
    QueueAction(SetText(10, "Duplicate"));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_TRUE(row->HasName());
    EXPECT_EQ(row->GetName(), "Duplicate");

    QueueAction(ClickPane(31));
    QueueAction(Look([](LWindow& dialog) { EXPECT_EQ(dialog.FindPaneByID(10)->GetDescriptor(), "equivalent of 'Copy'"); }));
    QueueAction(ClickPane(1));
    ASSERT_EQ(Run(*row), msg_OK);
    EXPECT_FALSE(row->HasName());
    // The text "equivalent of 'Copy'" is there for display and must not end up as the row's name.
    EXPECT_EQ(row->GetName(), "Copy");
}

}  // namespace
