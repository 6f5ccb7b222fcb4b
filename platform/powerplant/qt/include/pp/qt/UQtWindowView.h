// Shows a framework window as a Qt widget: one widget per pane at the pane's frame, each pane's
// title, value and enabled state kept in step, and user actions reported to the panes.
#pragma once

#include "pp/LWindow.h"

#include <QWidget>

#include <functional>
#include <map>

class UQtWindowView : public QWidget {
public:
    explicit UQtWindowView(LWindow& window, QWidget* parent = nullptr);

    // The widget that shows a pane; null for a pane without one.
    QWidget* WidgetOf(PaneIDT paneID) const;
    // Brings every widget in step with its pane (after command status or values changed).
    void SyncFromPanes();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddPanes(LView& view, QWidget* parent);
    QWidget* MakeWidget(LPane& pane, QWidget* parent);
    void SyncPopup(const LPopupButton& pane, class QComboBox& popup);

    LWindow& mWindow;
    std::map<PaneIDT, QWidget*> mWidgets;
    std::vector<std::pair<LPane*, QWidget*>> mShown;
    std::map<const class LMLTEPane*, unsigned long> mTextSerials;  // the program's text last shown
    std::map<const LPopupButton*, unsigned long> mPopupSerials;    // the pop-up items last shown
    bool mSyncing = false;
};
