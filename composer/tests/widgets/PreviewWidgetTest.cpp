// A bar's preview on screen, offscreen: its window shows every menu of the bar, the Help menu
// last, the application menu under a title one can read, and the window may grow.
#include "FM_QtPreview.h"
#include "FM_SmallPanes.h"
#include "UFM_PreviewDialog.h"
#include "pp/URegistrar.h"
#include "pp/qt/UQtWindowView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <mac/testing/Menus.h>
#include <mac/testing/Watchdog.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

// The bar a host shows in Browse mode, menu for menu, each with an item.
const char* const kStandardBar = R"(FM_MENUBAR ()
{
FM_APPMENU ( "FM" )
{
FM_MENUITEM ( FM_ABOUT )
}
FM_MENU ( FM_MENU_FILE ) { FM_MENUSCRIPTITEM ( "Open", "Open" ) }
FM_MENU ( FM_MENU_EDIT ) { FM_MENUITEM ( FM_COPY ) }
FM_MENU ( FM_MENU_VIEW ) { FM_MENUSCRIPTITEM ( "Browse", "Browse" ) }
FM_MENU ( FM_MENU_INSERT ) { FM_MENUSCRIPTITEM ( "Picture", "Picture" ) }
FM_MENU ( FM_MENU_FORMAT ) { FM_MENUSCRIPTITEM ( "Font", "Font" ) }
FM_MENU ( FM_MENU_RECORDS ) { FM_MENUSCRIPTITEM ( "New Record", "New Record" ) }
FM_MENU ( FM_MENU_SCRIPTS ) { FM_MENUSCRIPTITEM ( "Start Up", "Start Up" ) }
FM_MENU ( FM_MENU_WINDOW ) { FM_MENUSCRIPTITEM ( "Tile", "Tile" ) }
FM_MENU ( FM_MENU_HELP ) { FM_MENUSCRIPTITEM ( "Our Help", "Our Help" ) }
}
)";

// Leaves out the application menu's title and the Help menu, so the preview has to supply both.
const char* const kBarWithoutHelp = R"(FM_MENUBAR ()
{
FM_APPMENU ( )
{
FM_MENUITEM ( FM_ABOUT )
}
FM_MENU ( "Records" ) { FM_MENUSCRIPTITEM ( "Refresh", "Refresh" ) }
}
)";

// What the preview's window showed.
struct Shown {
    QStringList menus;   // titles, in order
    QStringList hidden;  // menus out of sight behind the bar's chevron
    QStringList help;    // the items of the last menu
    bool chevron = false;
    // Compared with each other to tell whether the window can be resized.
    QSize minimum, maximum;
};

// Shows the code's preview and returns what was on screen. The observer gives the framework's
// window a Qt view, and the holder, called during Show, builds the note and reads its menu bar
// while the window is still up.
Shown ShowPreview(const std::string& code)
{
    // The window on screen once the framework shows it, as the program's toolkit does.
    std::unique_ptr<UQtWindowView> view;
    // Only the first window shown gets a view; later ones leave it in place.
    LWindow::SetObserver([&](LWindow& window, LWindow::Event event) {
        if (event == LWindow::Event::kShown && view == nullptr) {
            view = std::make_unique<UQtWindowView>(window);
            view->show();
        }
    });
    Shown shown;
    FM_Preview::SetHolder([&](LCommander* super) {
        UFM_PreviewDialog note(super);
        QMenuBar* bar = FM_ShowPreviewNote(note);
        // Without a bar the result stays empty, so the caller's comparison of menu titles fails.
        if (bar == nullptr)
            return MessageT(msg_Cancel);
        // Lets pending layout and show events run, so that the geometry read below is settled.
        QApplication::processEvents();
        for (QAction* menu : bar->actions()) {
            shown.menus << menu->text();
            // A menu that did not fit has no rectangle inside the bar, and contains() is also
            // false for a null rectangle.
            if (!bar->rect().contains(bar->actionGeometry(menu)))
                shown.hidden << menu->text();
        }
        if (!bar->actions().isEmpty())
            for (QAction* item : bar->actions().back()->menu()->actions())
                shown.help << item->text() + (item->isEnabled() ? "" : " (disabled)");
        // QMenuBar may keep its extension button as a hidden child, so finding it is not enough:
        // it must be visible.
        const auto* chevron = bar->findChild<QToolButton*>();
        shown.chevron = chevron != nullptr && chevron->isVisible();
        shown.minimum = view->minimumSize();
        shown.maximum = view->maximumSize();
        return MessageT(msg_OK);
    });
    std::string text = code;
    // The composer's code separates lines with carriage returns, while the raw strings above
    // contain newlines.
    std::replace(text.begin(), text.end(), '\n', '\r');
    FM_Preview::Show(FM_DocumentKind::kMenuBar, text, Point{}, nullptr);
    // Both callbacks capture locals of this function by reference, so they are removed before it
    // returns.
    FM_Preview::SetHolder(nullptr);
    LWindow::SetObserver(nullptr);
    return shown;
}

// Joins the titles into one string, "File | Edit", which a failed expectation prints readably. An
// empty list gives "", which is how the test checks that no menu is hidden.
std::string Listed(const QStringList& texts)
{
    return texts.join(" | ").toStdString();
}

TEST(PreviewOnScreen, ShowsEveryMenuOfTheBarWithItsHelpMenuLast)
{
    RegisterComposerResources();
    RegisterComposerClasses();
    // The menus are state shared between tests, so they are reset before and after.
    mac::testing::ResetMenus();
    // The title expected for an application menu whose code gives none.
    const QString program = QCoreApplication::applicationName();
    struct Case {
        const char* what;
        const char* code;
        QStringList menus;
        QStringList help;
    };
    const Case cases[] = {
        {"a standard bar", kStandardBar,
         {"FM", "File", "Edit", "View", "Insert", "Format", "Records", "Scripts", "Window", "Help"}, {"Our Help"}},
        {"a bar without Help menu or application menu title", kBarWithoutHelp,
         {program, "Records", "Help"}, {"Help is not available (disabled)"}},
    };
    for (const Case& c : cases) {
        const Shown shown = ShowPreview(c.code);
        EXPECT_EQ(Listed(shown.menus), Listed(c.menus)) << c.what;
        EXPECT_EQ(Listed(shown.hidden), "") << c.what;
        EXPECT_FALSE(shown.chevron) << c.what;
        EXPECT_EQ(Listed(shown.help), Listed(c.help)) << c.what;
        // A window of fixed size would have equal minimum and maximum.
        EXPECT_GT(shown.maximum.width(), shown.minimum.width()) << c.what << ": the window may grow";
        EXPECT_GT(shown.maximum.height(), shown.minimum.height()) << c.what << ": the window may grow";
    }
    mac::testing::ResetMenus();
}


// A menu of 65535 items; all but the last hidden, so that its preview stays small.
MenuRef FullMenu(MenuRef menu, const char* last)
{
    // Items already in the menu count towards the total. An empty menu gets 65534 hidden items,
    // and the visible one below becomes number 65535.
    while (CountMenuItems(menu) < 65534)
        AppendMenuItemTextWithCFString(menu, CFSTR("Hidden"), kMenuItemAttrHidden, 0, nullptr);
    // Created here, so released here once the item has been appended.
    CFStringRef text = CFStringCreateWithCString(nullptr, last, kCFStringEncodingUTF8);
    AppendMenuItemTextWithCFString(menu, text, 0, 0, nullptr);
    CFRelease(text);
    return menu;
}

QStringList Texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

// Menus, bars and Help menus of 65535 items are shown to their last item.
TEST(PreviewOnScreen, FullMenusShowTheirLastItems)
{
    // 65535 is the largest 16-bit number. A loop running a 16-bit item index up to and including
    // the count would wrap to 0 and never end, which is why the steps run under a time limit.
    mac::testing::ResetMenus();
    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    ASSERT_EQ(noErr, HMGetHelpMenu(&help, &first));
    FullMenu(help, "Last help");
    MenuRef menu = FullMenu(mac::testing::NewTitledMenu("Full"), "Last");
    MenuRef root = mac::testing::NewTitledMenu("");
    // These 65534 items have no submenu and must not appear in the bar. Only item 65535, which
    // gets the full menu, does.
    while (CountMenuItems(root) < 65534)
        AppendMenuItemTextWithCFString(root, CFSTR("No menu"), 0, 0, nullptr);
    AppendMenuItemTextWithCFString(root, CFSTR("Full"), 0, 0, nullptr);
    SetMenuItemHierarchicalMenu(root, 65535, menu);
    const mac::testing::TimedStep steps[] = {
        {"a menu", [&] {
             // Made without a parent, so no Qt object would delete it; the unique_ptr does.
             std::unique_ptr<QMenu> shown(FM_QtMenuOf(menu, nullptr));
             EXPECT_EQ(Listed(Texts(*shown)), "Last");
         }},
        {"a bar and its Help menu", [&] {
             std::unique_ptr<QMenuBar> bar(FM_QtMenuBarOf(root, nullptr));
             QStringList menus;
             for (QAction* action : bar->actions())
                 menus << action->text() + ": " + Texts(*action->menu()).join(", ");
             EXPECT_EQ(Listed(menus), "Full: Last | Help: Last help");
         }},
    };
    mac::testing::RunTimedSteps(steps, std::chrono::seconds(30));
    // Releases the two menus made for this test. The Help menu was only fetched, so it is not
    // released here.
    ReleaseMenu(root);
    ReleaseMenu(menu);
    mac::testing::ResetMenus();
}

}  // namespace
