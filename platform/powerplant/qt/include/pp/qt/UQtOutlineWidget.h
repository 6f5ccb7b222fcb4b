// Shows an outline pane in a Qt widget: paints the rows the pane describes and reports mouse
// presses and keys back to it.
#pragma once

#include "pp/LOutlineClient.h"

#include <QAbstractScrollArea>

class UQtOutlineWidget : public QAbstractScrollArea {
public:
    explicit UQtOutlineWidget(LOutlineClient& outline, QWidget* parent = nullptr);
    ~UQtOutlineWidget() override;

    // The outline is going away before the widget: the widget lets go of it and shows nothing.
    void DetachFromOutline();

    // The key a Qt key event stands for, in the framework's character codes; 0 for none.
    static UInt16 CharCodeOf(const QKeyEvent& event);

    // The rows as shown, for assistive technology (rows from 1).
    int ExposedRowCount() const;
    SOutlineCellLook RowLook(int exposedRow) const;
    QRect RowRectOnScreen(int exposedRow) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void TableChanged();
    void SelectionMayHaveChanged();
    void SyncScrollBar();
    void PaintRow(class QPainter& painter, const SOutlineCellLook& look);

    LOutlineClient* mOutline;  // null once detached
    bool mTrackingDropFlag = false;
    SPoint32 mPressedAt;
    SPoint32 mReleasedAt;
    bool mSyncing = false;
};
