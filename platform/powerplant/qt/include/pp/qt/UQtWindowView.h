// Shows a framework window as a Qt widget: one widget per pane at the pane's frame, each pane's
// title, value and enabled state kept in step, and user actions reported to the panes.
#pragma once

#include "pp/LWindow.h"

#include <QWidget>

#include <functional>
#include <map>

class QMenu;
class QMenuBar;
class QShortcut;

class UQtWindowView : public QWidget {
public:
    explicit UQtWindowView(LWindow& window, QWidget* parent = nullptr);
    ~UQtWindowView() override;

    // The view that shows a window; null when it is not shown.
    static UQtWindowView* ViewOf(const LWindow& window);
    LWindow& GetWindow() const { return mWindow; }

    // The widget that shows a pane; null for a pane without one.
    QWidget* WidgetOf(PaneIDT paneID) const;
    // Brings every widget in step with its pane (after command status or values changed).
    void SyncFromPanes();
    // Puts a menu bar of the program's own above the panes, in place of the one the window had.
    // A window laid out without it shows the whole bar, however wide, and may grow.
    void SetMenuBar(QMenuBar* bar);

    // The window ended while its view may still be handling an event: the view leaves it alone.
    void WindowEnded();

    // Called after every command the user gives through a menu: brings every window in step.
    static void SetAfterCommand(std::function<void()> afterCommand);

    // Widgets for pane classes the framework does not know: `make` builds the widget of a pane,
    // `sync` brings it in step with the pane.
    struct PaneWidget {
        std::function<QWidget*(LPane& pane, QWidget* parent)> make;
        std::function<void(LPane& pane, QWidget& widget)> sync;
    };
    static void RegisterPaneWidget(ClassIDT classID, PaneWidget paneWidget);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The close box asks the window's owner, which may keep the window open.
    void closeEvent(QCloseEvent* event) override;
    // The window the user brings to the front becomes the framework's target.
    void changeEvent(QEvent* event) override;
    // The user resized the window: the panes follow as they are bound.
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddPanes(LView& view, QWidget* parent);
    void DetachFromPanes();
    // The application's menus above the panes, for windows that are no dialogs.
    void AddMenuBar();
    // Fills a Qt menu from the framework's menu of that id, with its submenus.
    void FillMenu(QMenu& menu, ResIDT menuID);
    // A menu item chosen or its key pressed: the command as it stands now, in this window.
    void RunMenuCommand(CommandT command);
    QWidget* MakeWidget(LPane& pane, QWidget* parent);
    void SyncPopup(const LPopupButton& pane, class QComboBox& popup);
    // Places every widget at its pane's frame, lower where texts above it needed more lines, and
    // sizes the window to hold them.
    void Layout();
    // Places the widgets of a view's panes; answers how much taller its content became.
    int LayoutPanes(const LView& view);
    // How much taller than its frame a pane's widget must be to show all of it.
    int ExtraHeightOf(const LPane& pane, QWidget& widget);
    int MenuBarHeight() const;

    LWindow& mWindow;
    QWidget* mContent = nullptr;  // holds the panes' widgets, below the menu bar
    std::map<PaneIDT, QWidget*> mWidgets;
    std::map<const LPane*, QWidget*> mWidgetOfPane;
    std::vector<std::pair<LPane*, QWidget*>> mShown;
    std::vector<QMetaObject::Connection> mPaneConnections;  // widgets' signals that reach panes
    std::map<const class LMLTEPane*, unsigned long> mTextSerials;  // the program's text last shown
    std::map<const LPopupButton*, unsigned long> mPopupSerials;    // the pop-up items last shown
    bool mSyncing = false;
    bool mLayingOut = false;
    bool mWindowEnded = false;
    int mExtraHeight = 0;  // what the texts added to the window's height
    QMenuBar* mMenuBar = nullptr;
    bool mProgramsMenuBar = false;  // the bar came from SetMenuBar
    std::map<ResIDT, std::vector<QShortcut*>> mShortcuts;  // the keys of each menu's items
};
