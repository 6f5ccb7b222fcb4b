#include "FM_QtPreview.h"

#include "FM_PreviewText.h"
#include "UFM_PreviewDialog.h"
#include "pp/qt/UQtApplication.h"
#include "pp/qt/UQtWindowView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QWidget>

namespace {

constexpr const char* kAppleMark = "\xEF\xA3\xBF";  // U+F8FF, the application menu's title
constexpr const char* kAppleMarkCharacter = "\x14";   // the same in the classic system's font

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string TitleOf(MenuRef menu)
{
    CFStringRef title = nullptr;
    if (CopyMenuTitleAsCFString(menu, &title) != noErr || title == nullptr)
        return "";
    char buffer[256] = {};
    CFStringGetCString(title, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(title);
    return buffer;
}

void AddItem(QMenu& into, MenuRef menu, MenuItemIndex item)
{
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, item, &attributes);
    if (attributes & kMenuItemAttrHidden)
        return;
    if (attributes & kMenuItemAttrSeparator) {
        into.addSeparator();
        return;
    }
    MenuRef submenu = nullptr;
    if (GetMenuItemHierarchicalMenu(menu, item, &submenu) == noErr && submenu != nullptr) {
        QMenu* sub = FM_QtMenuOf(submenu, &into);
        sub->setTitle(Text(FM_ItemText(menu, item)));
        into.addMenu(sub);
        return;
    }
    // The shortcut is shown, not bound: choosing or typing it does nothing in a preview.
    const std::string shortcut = FM_ShortcutText(menu, item);
    QAction* action = into.addAction(Text(FM_ItemText(menu, item) + (shortcut.empty() ? "" : "\t" + shortcut)));
    action->setEnabled(IsMenuItemEnabled(menu, item));
    CharParameter mark = noMark;
    GetItemMark(menu, item, &mark);
    if (mark != noMark) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

// The Mac titles the application menu with a mark the desktop's fonts lack; it shows the bar's
// own title instead, else the program's name, as the Mac's menu bar does.
std::string MenuTitleOf(MenuRef root, MenuItemIndex item)
{
    const std::string text = FM_ItemText(root, item);
    if (item != 1 || (text != kAppleMark && text != kAppleMarkCharacter))
        return text;
    const std::string barTitle = TitleOf(root);
    return barTitle.empty() ? UQtApplication::ProgramName() : barTitle;
}

// The system's Help menu holds the bar's Help items on the Mac; with no such menu here, the bar
// shows them as its last menu.
void AddHelpMenu(QMenuBar& bar)
{
    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    if (HMGetHelpMenu(&help, &first) != noErr || help == nullptr || CountMenuItems(help) < first)
        return;
    auto* shown = new QMenu(Text(TitleOf(help)), &bar);
    for (UInt32 item = first; item <= CountMenuItems(help); ++item)
        AddItem(*shown, help, item);
    bar.addMenu(shown);
}

}  // namespace

QMenu* FM_QtMenuOf(MenuRef menu, QWidget* parent)
{
    auto* shown = new QMenu(parent);
    shown->setTitle(Text(TitleOf(menu)));
    for (UInt32 item = 1; item <= CountMenuItems(menu); ++item)
        AddItem(*shown, menu, item);
    return shown;
}

QMenuBar* FM_QtMenuBarOf(MenuRef root, QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    for (UInt32 item = 1; root != nullptr && item <= CountMenuItems(root); ++item) {
        MenuRef menu = nullptr;
        if (GetMenuItemHierarchicalMenu(root, item, &menu) != noErr || menu == nullptr)
            continue;
        QMenu* shown = FM_QtMenuOf(menu, bar);
        shown->setTitle(Text(MenuTitleOf(root, item)));
        bar->addMenu(shown);
    }
    AddHelpMenu(*bar);
    return bar;
}

QMenuBar* FM_ShowPreviewNote(UFM_PreviewDialog& note)
{
    LWindow* window = note.GetDialog();
    window->Show();
    window->Select();
    UQtWindowView* view = UQtWindowView::ViewOf(*window);
    if (view == nullptr)
        return nullptr;
    MenuRef root = AcquireRootMenu();
    QMenuBar* bar = FM_QtMenuBarOf(root, view);
    ReleaseMenu(root);
    view->SetMenuBar(bar);
    return bar;
}

void FM_InstallQtPreview()
{
    // The preview bar is the menu bar of the preview's own window: the window is modal, so the
    // bar is the one thing besides Done that the user can reach.
    FM_Preview::SetHolder([](LCommander* super) {
        UFM_PreviewDialog note(super);
        FM_ShowPreviewNote(note);
        return note.Run();
    });
    FM_Preview::SetMenuPresenter([](MenuRef menu, Point where) {
        QMenu* shown = FM_QtMenuOf(menu, nullptr);
        shown->exec(QPoint(where.h, where.v));
        delete shown;
    });
}
