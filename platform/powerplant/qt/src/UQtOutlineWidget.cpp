/*
 * Draws an outline in a scroll area and hands it the user's keys, clicks, scrolling and focus. The
 * outline's table holds the scroll position and the frame size; the widget asks it for rows when
 * painting, and the refresh handler turns its changes into a new scroll range and a repaint.
 * Everything goes through mOutline, which DetachFromOutline sets to null; from then on events
 * leave the outline alone and painting stops at the background.
 */
#include "pp/qt/UQtOutlineWidget.h"

#include "UQtOutlineAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

SPoint32 ToPoint(const QMouseEvent& event)
{
    const QPoint p = event.position().toPoint();
    return SPoint32{p.x(), p.y()};
}

QRect ToQRect(const Rect& r)
{
    // QRect's second corner is inside the rectangle, while right and bottom of a Rect lie one past
    // it: left 0 and right 10 become a width of 10, covering 0 to 9.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The icons of the outline's rows, drawn as coloured badges by icon id.
QColor IconColour(short iconID)
{
    switch (iconID) {
    case 128: return QColor(90, 90, 90);     // application menu
    case 129: return QColor(60, 60, 140);    // menu bar
    case 130: return QColor(40, 100, 200);   // menu
    case 131: return QColor(30, 150, 70);    // script item
    case 132: return QColor(160, 160, 160);  // separator
    case 133: return QColor(200, 120, 20);   // host command
    case 134: return QColor(190, 40, 40);    // Quit
    case 135: return QColor(130, 60, 170);   // Preferences
    }
    return QColor(120, 120, 120);
}

}  // namespace

UQtOutlineWidget::UQtOutlineWidget(LOutlineClient& outline, QWidget* parent)
    : QAbstractScrollArea(parent), mOutline(&outline)
{
    UQtOutlineAccessible::InstallFactory();
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(LHierarchyTable::kRowHeight);
    // Both handlers capture this widget, so DetachFromOutline has to take them back before the
    // widget goes.
    mOutline->GetOutlineTable().SetRefreshHandler([this] { TableChanged(); });
    // The outline asks whether a press on the triangle ended inside it. The answer comes from the
    // stored release point, so mReleasedAt must be set before ClickSelf is called for a triangle.
    mOutline->SetDropFlagTracker([this](const Rect& rect, SPoint32) { return PointInRect(mReleasedAt, rect); });
}

UQtOutlineWidget::~UQtOutlineWidget()
{
    DetachFromOutline();
}

void UQtOutlineWidget::DetachFromOutline()
{
    // The destructor calls this again after a window view may have detached the widget; the second
    // call must not reach the outline.
    if (mOutline == nullptr)
        return;
    mOutline->GetOutlineTable().SetRefreshHandler(nullptr);
    mOutline->SetDropFlagTracker(nullptr);
    mOutline = nullptr;
    mTrackingDropFlag = false;
}

void UQtOutlineWidget::TableChanged()
{
    SyncScrollBar();
    viewport()->update();
}

int UQtOutlineWidget::ExposedRowCount() const
{
    if (mOutline == nullptr)
        return 0;
    return int(mOutline->GetOutlineTable().CountExposedRows());
}

SOutlineCellLook UQtOutlineWidget::RowLook(int exposedRow) const
{
    if (mOutline == nullptr)
        return {};
    return mOutline->GetCellLook(TableIndexT(exposedRow));
}

QRect UQtOutlineWidget::RowRectOnScreen(int exposedRow) const
{
    const Rect cell = RowLook(exposedRow).cell;
    // Only the corner is mapped, from viewport to screen coordinates; the size is the same in
    // both.
    return QRect(viewport()->mapToGlobal(QPoint(cell.left, cell.top)), QSize(cell.right - cell.left, cell.bottom - cell.top));
}

void UQtOutlineWidget::SyncScrollBar()
{
    if (mOutline == nullptr)
        return;
    LHierarchyTable& table = mOutline->GetOutlineTable();
    // Setting the range or the value can move the bar, which calls scrollContentsBy. The flag
    // keeps that call from scrolling the table while the bar is half set.
    mSyncing = true;
    verticalScrollBar()->setPageStep(table.GetFrameHeight());
    // An image of 300 in a frame of 100 scrolls from 0 to 200; an image shorter than its frame
    // gives an empty range instead of a negative one.
    verticalScrollBar()->setRange(0, std::max<int>(0, table.GetImageHeight() - table.GetFrameHeight()));
    verticalScrollBar()->setValue(table.GetScrollPosition());
    mSyncing = false;
}

void UQtOutlineWidget::scrollContentsBy(int, int)
{
    if (!mSyncing && mOutline != nullptr)
        mOutline->GetOutlineTable().ScrollImageTo(verticalScrollBar()->value());
    viewport()->update();
}

void UQtOutlineWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (mOutline == nullptr)
        return;
    // The table must know the new frame before the sync, which derives the page step and the range
    // from it.
    mOutline->GetOutlineTable().SetFrameSize(SInt16(viewport()->width()), SInt16(viewport()->height()));
    SyncScrollBar();
}

void UQtOutlineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    if (mOutline == nullptr)
        return;
    LHierarchyTable& table = mOutline->GetOutlineTable();
    const TableIndexT first = table.RowAtFramePoint(0);
    // Rows count from 1, so 0 means that no row lies at the top of the frame and there is nothing
    // to draw.
    if (first == 0)
        return;
    const TableIndexT count = table.CountExposedRows();
    for (TableIndexT row = first; row <= count; ++row) {
        const SOutlineCellLook look = mOutline->GetCellLook(row);
        // Rows run downwards, so the first one that starts below the viewport ends the painting,
        // and a long outline costs no more than its visible part.
        if (look.cell.top >= viewport()->height())
            break;
        PaintRow(painter, look);
    }
}

void UQtOutlineWidget::PaintRow(QPainter& painter, const SOutlineCellLook& look)
{
    QColor textColour = palette().color(QPalette::Text);
    if (look.selected) {
        // Without the focus the selection is drawn in the inactive colours, so the user can see
        // that keys go elsewhere.
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        painter.fillRect(ToQRect(look.cell), palette().brush(group, QPalette::Highlight));
        textColour = palette().color(group, QPalette::HighlightedText);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (look.collapsible) {
        // The triangle has a fixed size about the middle of its box: pointing down when the row is
        // expanded, to the right when it is collapsed.
        const QRectF box = ToQRect(look.triangle);
        const QPointF c = box.center();
        QPainterPath triangle;
        if (look.expanded) {
            triangle.moveTo(c.x() - 4, c.y() - 2);
            triangle.lineTo(c.x() + 4, c.y() - 2);
            triangle.lineTo(c.x(), c.y() + 3);
        } else {
            triangle.moveTo(c.x() - 2, c.y() - 4);
            triangle.lineTo(c.x() + 3, c.y());
            triangle.lineTo(c.x() - 2, c.y() + 4);
        }
        triangle.closeSubpath();
        painter.fillPath(triangle, textColour);
    }
    if (look.iconID > 0) {
        // The badge has no outline; the text below sets its own pen again. The badge is inset by 2
        // on each side, so an icon 16 wide gives one 12 wide.
        painter.setPen(Qt::NoPen);
        painter.setBrush(IconColour(look.iconID));
        painter.drawRoundedRect(QRectF(ToQRect(look.icon)).adjusted(2, 2, -2, -2), 3, 3);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(textColour);
    painter.drawText(QPoint(look.textLeft, look.cell.bottom - 4), QString::fromStdString(look.text));
}

// Gives 0 for a key that has no single character to pass on, which callers take as not handled.
// Named keys are matched by key code, because their text may be empty or a control character.
// Otherwise the text must be one UTF-16 unit of at least 32: "a" gives 97, a text of control
// character 1 gives 0.
UInt16 UQtOutlineWidget::CharCodeOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Home: return char_Home;
    case Qt::Key_End: return char_End;
    case Qt::Key_PageUp: return char_PageUp;
    case Qt::Key_PageDown: return char_PageDown;
    case Qt::Key_Left: return char_LeftArrow;
    case Qt::Key_Right: return char_RightArrow;
    case Qt::Key_Up: return char_UpArrow;
    case Qt::Key_Down: return char_DownArrow;
    case Qt::Key_Return: return char_Return;
    case Qt::Key_Enter: return char_Enter;
    case Qt::Key_Backspace: return char_Backspace;
    case Qt::Key_Delete: return char_FwdDelete;
    case Qt::Key_Escape: return char_Escape;
    case Qt::Key_Tab: return char_Tab;
    }
    const QString text = event.text();
    return text.size() == 1 && text[0].unicode() >= 32 ? text[0].unicode() : 0;
}

void UQtOutlineWidget::keyPressEvent(QKeyEvent* event)
{
    SKeyEvent key;
    key.charCode = CharCodeOf(*event);
    key.shift = event->modifiers() & Qt::ShiftModifier;
    key.option = event->modifiers() & Qt::AltModifier;
    key.command = event->modifiers() & Qt::ControlModifier;
    // A key the outline does not take goes to the base class, which may scroll or leave it to the
    // parent widget.
    if (key.charCode == 0 || mOutline == nullptr || !mOutline->HandleKeyPress(key))
        QAbstractScrollArea::keyPressEvent(event);
    SelectionMayHaveChanged();
}

// Which row is selected may decide which buttons and menu items work.
void UQtOutlineWidget::SelectionMayHaveChanged()
{
    LCommander::SetUpdateCommandStatus(true);
}

void UQtOutlineWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || mOutline == nullptr)
        return;
    // When this moves the focus, focusInEvent makes the outline the command target before the
    // click arrives.
    setFocus(Qt::MouseFocusReason);
    mPressedAt = ToPoint(*event);
    // A press on a triangle toggles only when the button comes up inside it again.
    mTrackingDropFlag = mOutline->IsOnDropFlag(mPressedAt);
    if (!mTrackingDropFlag)
        mOutline->ClickSelf(SMouseDown{mPressedAt, 1, (event->modifiers() & Qt::AltModifier) != 0});
    SelectionMayHaveChanged();
}

void UQtOutlineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mTrackingDropFlag || event->button() != Qt::LeftButton || mOutline == nullptr)
        return;
    mTrackingDropFlag = false;
    mReleasedAt = ToPoint(*event);
    // The click is delivered late but from the press point, so the outline finds the triangle; the
    // tracker then judges by mReleasedAt. Pressed inside and released outside, the tracker answers
    // false.
    mOutline->ClickSelf(SMouseDown{mPressedAt, 1, (event->modifiers() & Qt::AltModifier) != 0});
}

void UQtOutlineWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || mOutline == nullptr)
        return;
    const SPoint32 where = ToPoint(*event);
    if (mOutline->IsOnDropFlag(where)) {
        // Qt sends a double click in place of the second press. On a triangle it counts as a plain
        // press, so two quick clicks toggle twice.
        mousePressEvent(event);
        return;
    }
    mOutline->ClickSelf(SMouseDown{where, 2, (event->modifiers() & Qt::AltModifier) != 0});
    SelectionMayHaveChanged();
}

void UQtOutlineWidget::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Keeps the command target in step with Qt's focus. The cast gives null for an outline that is
    // no commander and for a detached widget, and then the target stays.
    if (auto* commander = dynamic_cast<LCommander*>(mOutline))
        LCommander::SwitchTarget(commander);
    viewport()->update();
}
