// The Window menu on screen, offscreen: it lists the open document windows, checks the front one,
// brings the chosen one to the front, and follows windows being retitled and closed.
#include "../SettingsFixture.h"
#include "FM_ComposerApp.h"
#include "FM_ComposerDocument.h"
#include "pp/qt/UQtWindowView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the Window menu of a running composer application through real menu bars. Each new
// document gets a Qt view of its window, and the fixture keeps window and view paired so that
// either can be found again. Tests open the menu by emitting the signal that precedes its display,
// read its texts, trigger items and then ask the framework which window is in front. A menu has to
// be opened again to read its current contents, since an earlier one may be out of date. Views
// refer to windows owned by the application's documents, so a view must go before its window does.
class WindowMenu : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The settings fixture is ready before the application is constructed, and TearDown undoes
        // the two in reverse.
        SettingsFixture::SetUp();
        mApp = std::make_unique<FM_ComposerApp>();
    }
    void TearDown() override
    {
        mViews.clear();
        mApp.reset();
        SettingsFixture::TearDown();
    }

    // A new menu-bar document with its window on screen.
    LWindow* NewDocument()
    {
        mApp->ObeyCommand(cmd_NewMenuBar, nullptr);
        // Relies on the new document being the last in the list. The cast is unchecked, which
        // holds because the fixture opens composer documents only.
        LWindow* window = static_cast<FM_ComposerDocument*>(LDocument::GetDocumentList().back())->GetWindow();
        mViews.push_back({window, std::make_unique<UQtWindowView>(*window)});
        mViews.back().view->show();
        return window;
    }
    // Closes the document that owns the window, after dropping its view. A window that belongs to
    // no document is ignored.
    void Close(LWindow* window)
    {
        for (auto it = mViews.begin(); it != mViews.end(); ++it)
            if (it->window == window) {
                mViews.erase(it);
                // Erasing invalidates the iterator, so the loop must end here.
                break;
            }
        for (LDocument* document : LDocument::GetDocumentList())
            if (static_cast<FM_ComposerDocument*>(document)->GetWindow() == window) {
                document->Close();
                // Closing takes the document out of the list being walked, so the loop must not go
                // on.
                return;
            }
    }
    // The Window menu of a window's menu bar, as the user opens it.
    static QMenu* OpenWindowMenu(UQtWindowView& view)
    {
        auto* bar = view.findChild<QMenuBar*>();
        if (bar == nullptr)
            return nullptr;
        for (QAction* title : bar->actions())
            if (QMenu* menu = title->menu(); menu != nullptr && menu->title() == "Window") {
                // Nothing pops up on screen, so the signal is emitted by hand to have the items
                // brought up to date. The menu belongs to the view's bar and dies with the view.
                emit menu->aboutToShow();
                return menu;
            }
        return nullptr;
    }
    static std::vector<std::string> Titles(UQtWindowView& view)
    {
        std::vector<std::string> titles;
        if (auto* bar = view.findChild<QMenuBar*>())
            for (QAction* title : bar->actions())
                titles.push_back(title->text().toStdString());
        return titles;
    }
    // Item texts, "-" for separators and "√" before a checked item.
    static std::vector<std::string> Texts(QMenu& menu)
    {
        std::vector<std::string> texts;
        for (QAction* action : menu.actions())
            texts.push_back(action->isSeparator() ? "-" : (action->isChecked() ? "√" : "") + action->text().toStdString());
        return texts;
    }
    // Matches the whole text without the check mark that Texts() adds, and gives null when there
    // is no such item.
    static QAction* Item(QMenu& menu, const std::string& text)
    {
        for (QAction* action : menu.actions())
            if (action->text().toStdString() == text)
                return action;
        return nullptr;
    }

    std::unique_ptr<FM_ComposerApp> mApp;
    struct Shown {
        LWindow* window;
        std::unique_ptr<UQtWindowView> view;
    };
    std::vector<Shown> mViews;
};

const std::string kFirst = "Untitled Menu Bar - Main Menu";
const std::string kSecond = "Untitled Menu Bar 2 - Main Menu";

TEST_F(WindowMenu, ListsTheOpenWindowsAndBringsTheChosenOneToTheFront)
{
    LWindow* first = NewDocument();
    LWindow* second = NewDocument();
    EXPECT_EQ(Titles(*mViews.back().view), (std::vector<std::string>{"File", "Edit", "Menu", "Window", "Help"}))
        << "the Window menu comes before Help, which ends the bar";
    QMenu* menu = OpenWindowMenu(*mViews.back().view);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"Minimize", "Zoom", "-", "Bring All to Front", "-", kFirst, "√" + kSecond}));

    Item(*menu, kFirst)->trigger();
    EXPECT_EQ(LWindow::FindFrontRegular(), first);
    // Read through the other window's bar this time, so both bars must show the same list.
    menu = OpenWindowMenu(*mViews.front().view);
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"Minimize", "Zoom", "-", "Bring All to Front", "-", "√" + kFirst, kSecond}))
        << "windows keep their places; the check follows the front window";

    // The menu was opened before this renaming. The new title is looked for only after opening it
    // again.
    second->SetDescriptor("Renamed");
    Item(*menu, "Bring All to Front")->trigger();
    EXPECT_EQ(LWindow::FindFrontRegular(), first) << "the front window stays in front";
    menu = OpenWindowMenu(*mViews.front().view);
    EXPECT_EQ(Texts(*menu).back(), "Renamed");
}

TEST_F(WindowMenu, AClosedWindowLeavesTheMenuAndItsStaleItemDoesNothing)
{
    LWindow* first = NewDocument();
    LWindow* second = NewDocument();
    // Taken from the second window's bar, because closing the first destroys the first one's view
    // and its menus.
    QMenu* stale = OpenWindowMenu(*mViews.back().view);
    ASSERT_NE(stale, nullptr);
    QAction* firstItem = Item(*stale, kFirst);
    ASSERT_NE(firstItem, nullptr);

    Close(first);
    firstItem->trigger();  // the menu was built while the window was open
    EXPECT_EQ(LWindow::FindFrontRegular(), second);
    QMenu* menu = OpenWindowMenu(*mViews.back().view);
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"Minimize", "Zoom", "-", "Bring All to Front", "-", "√" + kSecond}));

    // No view is left to read, so the framework's own menu is checked. With one window it had six
    // entries; without it five remain, the three commands and two separators.
    Close(second);
    mApp->UpdateMenus();
    const LMenu& items = *mApp->GetMenuBar().FindMenu(LApplication::kWindowMenuID);
    ASSERT_EQ(items.Items().size(), 5u);
    // Item numbers start at 1 and the vector at 0, hence item - 1.
    for (size_t item : {LApplication::kMinimizeItem, LApplication::kZoomItem, LApplication::kBringAllItem})
        EXPECT_FALSE(items.Items()[item - 1].enabled) << "no window to act on: item " << item;
}

}  // namespace
