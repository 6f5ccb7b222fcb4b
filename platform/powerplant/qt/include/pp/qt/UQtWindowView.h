// Shows a framework window as a Qt widget: one widget per pane at the pane's frame, each pane's
// title, value and enabled state kept in step, and user actions reported to the panes.
#pragma once

#include "pp/LWindow.h"

#include <QWidget>

#include <functional>
#include <map>

class QMenu;
class QMenuBar;

class UQtWindowView : public QWidget {
public:
    explicit UQtWindowView(LWindow& window, QWidget* parent = nullptr);

    // The widget that shows a pane; null for a pane without one.
    QWidget* WidgetOf(PaneIDT paneID) const;
    // Brings every widget in step with its pane (after command status or values changed).
    void SyncFromPanes();

    // Called after every command the user gives through a menu: brings every window in step.
    static void SetAfterCommand(std::function<void()> afterCommand);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The close box asks the window's owner, which may keep the window open.
    void closeEvent(QCloseEvent* event) override;
    // The window the user brings to the front becomes the framework's target.
    void changeEvent(QEvent* event) override;

private:
    void AddPanes(LView& view, QWidget* parent);
    // The application's menus above the panes, for windows that are no dialogs.
    void AddMenuBar();
    // Fills a Qt menu from the framework's menu of that id, with its submenus.
    void FillMenu(QMenu& menu, ResIDT menuID);
    QWidget* MakeWidget(LPane& pane, QWidget* parent);
    void SyncPopup(const LPopupButton& pane, class QComboBox& popup);

    LWindow& mWindow;
    std::map<PaneIDT, QWidget*> mWidgets;
    std::vector<std::pair<LPane*, QWidget*>> mShown;
    std::map<const class LMLTEPane*, unsigned long> mTextSerials;  // the program's text last shown
    std::map<const LPopupButton*, unsigned long> mPopupSerials;    // the pop-up items last shown
    bool mSyncing = false;
    QMenuBar* mMenuBar = nullptr;
};
