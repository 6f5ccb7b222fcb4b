// Windows and dialogs from layout resources, the dialog loop, and the command status of buttons
// and menu items.
#include "TestResources.h"
#include "pp/LMenuBar.h"
#include "pp/StDialogHandler.h"
#include "pp/UCommandStatus.h"
#include "pp/UException.h"
#include "pp/UResources.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

class Layout : public ::testing::Test {
protected:
    void SetUp() override { UseTestResources(); }
    // The action queue and the command target are static state that outlives a test. An action
    // left over from one test would otherwise be played to the next test's dialog.
    void TearDown() override
    {
        UModalDialogs::ClearQueuedActions();
        LCommander::SwitchTarget(nullptr);
    }
};

TEST_F(Layout, WindowHoldsEveryPaneOfItsLayoutByIdAndClass)
{
    auto dialog = LWindow::CreateWindow(100, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetClassID(), ClassIDT('dlog'));
    EXPECT_EQ(dialog->GetDescriptor(), "Kind of document");
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_FALSE(dialog->IsVisible());  // built hidden
    // Panes are looked up from the window by ID, and the class codes tell whether the layout
    // produced the right kind of pane for each.
    const std::pair<PaneIDT, ClassIDT> panes[] = {{1, 'push'}, {2, 'push'}, {3, 'rdbt'}, {4, 'view'}, {5, 'stxt'}, {6, 'chbx'}};
    for (auto [id, classID] : panes) {
        LPane* pane = dialog->FindPaneByID(id);
        // Stops the test before the pane is dereferenced, since an unknown ID yields a null
        // pointer.
        ASSERT_NE(pane, nullptr) << id;
        EXPECT_EQ(pane->GetClassID(), classID) << id;
    }
    // The accent and the check mark show that text outside ASCII survives the way from the
    // resource to the pane.
    EXPECT_EQ(dialog->FindPaneByID(5)->GetDescriptor(), "Édition ✓");
    EXPECT_EQ(dialog->FindPaneByID(3)->GetValue(), 1);
    EXPECT_EQ(static_cast<LControl*>(dialog->FindPaneByID(6))->GetValueMessage(), MessageT('AGIN'));
    EXPECT_EQ(dialog->GetFrame().right, 320);
    // A window can be found by its ID only while it exists. Destroying it through reset() takes it
    // out of the lookup, so no stale pointer is returned.
    EXPECT_EQ(LWindow::FindWindowByID(100), dialog.get());
    dialog.reset();
    EXPECT_EQ(LWindow::FindWindowByID(100), nullptr);
}

TEST_F(Layout, LayoutsThatCannotBeBuiltGiveNoWindow)
{
    EXPECT_EQ(LWindow::CreateWindow(102, nullptr), nullptr);  // a class nobody registered
    EXPECT_EQ(LWindow::CreateWindow(103, nullptr), nullptr);  // no JSON
    EXPECT_EQ(LWindow::CreateWindow(555, nullptr), nullptr);  // no such layout
    // Creating a window reports failure with a null pointer, but a handler's constructor has
    // nothing to return and throws instead.
    EXPECT_THROW(StDialogHandler(555, nullptr), LException);
}

TEST_F(Layout, PanelsAreAllBuiltAndOneIsShown)
{
    auto window = LWindow::CreateWindow(101, nullptr);
    ASSERT_NE(window, nullptr);
    auto* panels = dynamic_cast<LMultiPanelView*>(window->FindPaneByID(4));
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->CountPanels(), 2);
    ASSERT_NE(window->FindPaneByID(2), nullptr);
    ASSERT_NE(window->FindPaneByID(3), nullptr);
    // Panels count from 1, so with two panels 2 is the last one. Panes 2 and 3 can both be found
    // whichever panel is showing, because the panels are built up front.
    panels->SwitchToPanel(2);
    // Visibility is checked on the pane's super view because switching shows or hides the panel,
    // not the panes it holds.
    EXPECT_FALSE(window->FindPaneByID(2)->GetSuperView()->IsVisible());
    EXPECT_TRUE(window->FindPaneByID(3)->GetSuperView()->IsVisible());
    // An out-of-range number is ignored and leaves the current panel in place.
    panels->SwitchToPanel(3);  // no such panel
    EXPECT_EQ(panels->GetCurrentPanel(), 2);
}

TEST_F(Layout, DialogLoopAnswersWhatTheUserChose)
{
    struct Case {
        const char* what;
        std::vector<UModalDialogs::Action> actions;
        MessageT expected;
    };
    // The code is captured by value because the returned action runs later, inside the dialog
    // loop, when the parameter no longer exists.
    auto key = [](UInt16 code) {
        return [code](LWindow& dialog) { dialog.HandleKeyPress(SKeyEvent{code}); };
    };
    // A click on pane 6 does not end Run(), which goes on to the next action until it gets OK or
    // Cancel. With the queue empty the loop answers Cancel instead of waiting forever.
    const Case cases[] = {
        {"OK button", {UModalDialogs::ClickPane(1)}, msg_OK},
        {"Cancel button", {UModalDialogs::ClickPane(2)}, msg_Cancel},
        {"other controls first, then OK", {UModalDialogs::ClickPane(6), UModalDialogs::ClickPane(1)}, msg_OK},
        {"Return clicks the default button", {key(char_Return)}, msg_OK},
        {"Escape clicks the cancel button", {key(char_Escape)}, msg_Cancel},
        {"nobody to act cancels", {}, msg_Cancel},
    };
    for (const Case& c : cases) {
        // Actions have to be queued before Run(), which plays them in order and does not return
        // until the dialog is answered.
        for (const auto& action : c.actions)
            UModalDialogs::QueueAction(action);
        StDialogHandler handler(100, nullptr);
        EXPECT_EQ(handler.Run(), c.expected) << c.what;
        // Layout 100 is built hidden, so being visible here means that the handler showed the
        // dialog.
        EXPECT_TRUE(handler.GetDialog()->IsVisible()) << c.what;
    }
}

TEST_F(Layout, DoDialogAnswersEachMessageOnce)
{
    UModalDialogs::QueueAction(UModalDialogs::ClickPane(6));
    StDialogHandler handler(100, nullptr);
    // Unlike Run(), DoDialog() returns after a single turn and hands over whatever message came
    // up, so the caller decides when the dialog is finished.
    EXPECT_EQ(handler.DoDialog(), MessageT('AGIN'));
    EXPECT_EQ(handler.GetDialog()->FindPaneByID(6)->GetValue(), 1);
    // The second turn must not repeat the message of the first: with no new broadcast the answer
    // is msg_Nothing.
    UModalDialogs::QueueAction([](LWindow&) {});  // the user does nothing that broadcasts
    EXPECT_EQ(handler.DoDialog(), msg_Nothing);
}

// A document that enables 'admn' always and 'dlit' only while it has a selection.
struct Document : LCommander {
    bool selection = false;
    // Commands not handled here go to the base class. The name for 'dlit' is set even while the
    // command is disabled, so a button can take over the text in either state.
    void FindCommandStatus(CommandT command, SCommandStatus& status) override
    {
        if (command == 'admn' || command == 'NWMB')
            status.enabled = true;
        else if (command == 'dlit') {
            status.enabled = selection;
            status.name = "Delete Item...";
        } else
            LCommander::FindCommandStatus(command, status);
    }
};

TEST_F(Layout, ButtonsAndMenuItemsFollowTheCommandStatus)
{
    // Declared before its window and so destroyed after it, because the window keeps asking this
    // commander for command status.
    Document document;
    auto window = LWindow::CreateWindow(101, &document);
    ASSERT_NE(window, nullptr);
    LCommander::SwitchTarget(window.get());
    UCommandStatus::UpdateButtons(*window);
    EXPECT_TRUE(window->FindPaneByID(101)->IsEnabled());
    EXPECT_FALSE(window->FindPaneByID(105)->IsEnabled());
    EXPECT_TRUE(window->FindPaneByID(1)->IsEnabled());  // tabs are no command button
    // Changing the document does not touch the button by itself. The new state and name arrive
    // with the next UpdateButtons() call.
    document.selection = true;
    UCommandStatus::UpdateButtons(*window);
    EXPECT_TRUE(window->FindPaneByID(105)->IsEnabled());
    EXPECT_EQ(window->FindPaneByID(105)->GetDescriptor(), "Delete Item...");

    // Another document's window in front: each window's buttons still answer for their own.
    Document other;
    auto front = LWindow::CreateWindow(101, &other);
    ASSERT_NE(front, nullptr);
    LCommander::SwitchTarget(front.get());
    // The target is now the front window, whose document has no selection. The first window's
    // button stays enabled, so status is asked along each window's own chain of commanders and not
    // from the target.
    UCommandStatus::UpdateButtons(*window);
    UCommandStatus::UpdateButtons(*front);
    EXPECT_TRUE(window->FindPaneByID(105)->IsEnabled());
    EXPECT_FALSE(front->FindPaneByID(105)->IsEnabled());
    // Menus, unlike buttons, belong to no window, so the target is set back to the first window
    // before they are updated.
    LCommander::SwitchTarget(window.get());

    LMenuBar bar = LMenuBar::FromResource(128);
    ASSERT_EQ(bar.Menus().size(), 2u);  // menu 999 has no resource
    // Marks the command status as out of date. UpdateMenus() clears the mark once the menus are
    // refreshed, which the next check relies on.
    LCommander::SetUpdateCommandStatus(true);
    bar.UpdateMenus();
    EXPECT_FALSE(LCommander::GetUpdateCommandStatus());
    const LMenu& file = *bar.FindMenu(129);
    EXPECT_TRUE(file.Items()[0].enabled);
    EXPECT_EQ(file.Items()[0].key, 'N');
    EXPECT_FALSE(file.Items()[2].enabled);  // Save: nobody enables it
    LMenu& recent = *bar.FindMenu(130);
    ResIDT menu = 0;
    size_t item = 0;
    // An item without a command of its own gets a synthetic one that encodes its menu and
    // position. Item 1 of menu 130 decodes back to exactly these two numbers, while an ordinary
    // command such as 'NWMB' is turned down.
    ASSERT_TRUE(LMenu::IsSyntheticCommand(recent.CommandOfItem(1), &menu, &item));
    EXPECT_EQ(menu, 130);
    EXPECT_EQ(item, 1u);
    EXPECT_FALSE(LMenu::IsSyntheticCommand('NWMB', &menu, &item));
    // Item positions count from 1 and insertion goes after the given one, so 0 puts the item in
    // front. Items() is a plain vector counted from 0, which is why the new item is read at [0].
    recent.InsertItem(0, SMenuItem{"first.trmb"});
    EXPECT_EQ(recent.Items()[0].text, "first.trmb");
    recent.RemoveItem(1);
    EXPECT_EQ(recent.Items().size(), 1u);
}

TEST_F(Layout, RadioGroupKeepsOneRadioOn)
{
    auto dialog = LWindow::CreateWindow(104, nullptr);
    ASSERT_NE(dialog, nullptr);
    auto* group = dynamic_cast<LRadioGroupView*>(dialog->FindPaneByID(5));
    ASSERT_NE(group, nullptr);
    // Radio 6 is on from the layout, before anyone has clicked.
    EXPECT_EQ(group->GetCurrentRadioID(), 6);
    // Turning one radio on has to turn the previous one off. The group does this both for a click,
    // from 6 to 8, and for a call in code, from 8 to 7.
    static_cast<LControl*>(dialog->FindPaneByID(8))->SimulateHotSpotClick();
    EXPECT_EQ(group->GetCurrentRadioID(), 8);
    EXPECT_EQ(dialog->FindPaneByID(6)->GetValue(), 0);
    EXPECT_EQ(dialog->FindPaneByID(8)->GetValue(), 1);
    group->SetCurrentRadioID(7);
    EXPECT_EQ(group->GetCurrentRadioID(), 7);
    EXPECT_EQ(dialog->FindPaneByID(8)->GetValue(), 0);
}

TEST_F(Layout, StringLists)
{
    EXPECT_EQ(GetIndString(1000, 1), "Untitled Menu Bar");
    EXPECT_EQ(GetIndString(1000, 3), "Untitled Context Menu");
    // Strings in a list count from 1 and list 1000 ends at 3. Indexes on either side give an empty
    // string instead of failing.
    EXPECT_EQ(GetIndString(1000, 0), "");
    EXPECT_EQ(GetIndString(1000, 4), "");
    EXPECT_EQ(GetIndString(1001, 1), "");
}

}  // namespace

TEST(WindowSize, PanesFollowTheEdgesTheyAreBoundTo)
{
    // This test does not use the Layout fixture, so it sets up the resources itself.
    UseTestResources();
    auto window = LWindow::CreateWindow(105, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsResizable());
    struct Case {
        PaneIDT pane;
        Rect frame;  // top, left, bottom, right after the window grew by 100 across and 50 down
    };
    // The window starts at 300 by 200. A pane bound to one of two opposite edges moves with it,
    // and one bound to both stretches. Pane 4 goes from left 200 to 300 and from top 170 to 220 at
    // an unchanged size. Frames are relative to the super view, so pane 7 starts at 0, 0 and
    // matches the 200 by 150 of pane 6.
    const Case cases[] = {
        {1, {10, 10, 30, 110}},    // bound to nothing: stays
        {2, {40, 10, 190, 290}},   // bound to every edge: stretches
        {3, {40, 300, 60, 380}},   // bound top and right: moves across
        {4, {220, 300, 240, 380}}, // bound right and bottom: moves with the corner
        {5, {150, 10, 170, 290}},  // bound left and right: stretches across only
        {6, {30, 10, 180, 210}},   // panels stretch with their view...
        {7, {0, 0, 150, 200}},     // ...and so does what they hold
    };
    EXPECT_TRUE(window->ResizeWindowTo(400, 250));
    EXPECT_EQ(window->GetFrame().right, 400);
    EXPECT_EQ(window->GetFrame().bottom, 250);
    for (const Case& c : cases) {
        const Rect& got = window->FindPaneByID(c.pane)->GetFrame();
        // Tuples compare the four edges in one check, and a failure prints them together.
        EXPECT_EQ(std::make_tuple(got.top, got.left, got.bottom, got.right),
                  std::make_tuple(c.frame.top, c.frame.left, c.frame.bottom, c.frame.right))
            << "pane " << c.pane;
    }
    EXPECT_FALSE(window->ResizeWindowTo(400, 250)) << "the same size changes nothing";
}

TEST(WindowSize, NoWindowGetsSmallerThanItsMinimumAndFixedOnesKeepTheirSize)
{
    UseTestResources();
    auto window = LWindow::CreateWindow(105, nullptr);
    ASSERT_NE(window, nullptr);
    // The request is raised to the minimum of 200 by 150 and not refused, so the call still
    // returns true because the size did change.
    EXPECT_TRUE(window->ResizeWindowTo(50, 60));
    EXPECT_EQ(window->GetFrame().right, 200);
    EXPECT_EQ(window->GetFrame().bottom, 150);
    // Shrinking uses the same edge rules as growing. The window lost 100 across and 50 down, so
    // the corner pane moves from left 200 to 100 and from top 170 to 120.
    const Rect& corner = window->FindPaneByID(4)->GetFrame();
    EXPECT_EQ(corner.left, 100);
    EXPECT_EQ(corner.top, 120);

    auto fixed = LWindow::CreateWindow(100, nullptr);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->IsResizable());
    // A window that is not resizable refuses even a larger size and keeps its frame.
    EXPECT_FALSE(fixed->ResizeWindowTo(500, 500));
    EXPECT_EQ(fixed->GetFrame().right, 320);
}

TEST(WindowKeys, ReturnAndEscapeClickAWindowsDefaultAndCancelButtonsAndADialogsCloseBoxCancels)
{
    UseTestResources();
    auto window = LWindow::CreateWindow(105, nullptr);
    ASSERT_NE(window, nullptr);
    std::vector<MessageT> heard;
    // Records the messages in the order they arrive. It holds a reference, so the vector must
    // outlive it.
    struct Ear : LListener {
        std::vector<MessageT>& heard;
        explicit Ear(std::vector<MessageT>& h) : heard(h) {}
        void ListenToMessage(MessageT message, void*) override { heard.push_back(message); }
    } ear(heard);
    window->LinkListenerToControls(&ear);
    SKeyEvent key;
    key.charCode = char_Return;
    // The result tells whether the window used the key, so a caller can pass an unused one on.
    EXPECT_TRUE(window->HandleKeyPress(key));
    key.charCode = char_Escape;
    EXPECT_TRUE(window->HandleKeyPress(key));
    // Pane 9 is the default button. Once it is disabled, Return finds nothing to click, so the key
    // stays unhandled and no third message is heard.
    window->FindPaneByID(9)->Disable();
    key.charCode = char_Return;
    EXPECT_FALSE(window->HandleKeyPress(key)) << "a disabled default button is not clicked";
    EXPECT_EQ(heard, (std::vector<MessageT>{'GOGO', msg_Cancel}));

    StDialogHandler handler(100, nullptr);
    // Closing the dialog from inside the loop counts as an answer, so Run() returns Cancel instead
    // of carrying on without a choice.
    UModalDialogs::QueueAction([](LWindow& dialog) { dialog.AttemptClose(); });
    EXPECT_EQ(handler.Run(), msg_Cancel);
    // There is no fixture teardown here, so the shared queue is emptied by hand for the tests that
    // follow.
    UModalDialogs::ClearQueuedActions();
}
