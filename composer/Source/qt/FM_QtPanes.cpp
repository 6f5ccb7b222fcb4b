/*
 * Shows the alert icon control as a Qt label. UQtWindowView gets a function that makes the label
 * and ShowAlertIcon, which the maker also calls, so the first picture and later updates take one
 * path.
 */
#include "FM_QtPanes.h"

#include "FM_SmallPanes.h"
#include "UFM_DialogHandler.h"
#include "pp/qt/UQtWindowView.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

namespace {

void ShowAlertIcon(LPane& pane, QWidget& widget)
{
    auto& icon = static_cast<QLabel&>(widget);
    const QVariant shown = icon.property("alertType");
    // The label remembers the type it shows, so a refresh with an unchanged value builds no new
    // picture; a new label has no such property yet and goes on to draw.
    if (shown.isValid() && shown.toInt() == pane.GetValue())
        return;
    icon.setProperty("alertType", pane.GetValue());
    const Rect& f = pane.GetFrame();
    // The shorter side of the frame bounds the icon: a frame of 40 by 32 asks for size 32.
    icon.setPixmap(FM_AlertIconPixmap(short(pane.GetValue()), std::min(f.right - f.left, f.bottom - f.top)));
}

}  // namespace

QPixmap FM_AlertIconPixmap(short alertType, int size)
{
    QStyle::StandardPixmap kind;
    switch (alertType) {
    case kAlertStopAlert: kind = QStyle::SP_MessageBoxCritical; break;
    case kAlertNoteAlert: kind = QStyle::SP_MessageBoxInformation; break;
    case kAlertCautionAlert: kind = QStyle::SP_MessageBoxWarning; break;
    default: return QPixmap();
    }
    return QApplication::style()->standardIcon(kind).pixmap(size, size);
}

void FM_InstallQtPanes()
{
    UQtWindowView::RegisterPaneWidget(FM_AlertIconControl::class_ID,
                                      {[](LPane& pane, QWidget* parent) -> QWidget* {
                                           auto* icon = new QLabel(parent);
                                           icon->setAlignment(Qt::AlignCenter);
                                           ShowAlertIcon(pane, *icon);
                                           return icon;
                                       },
                                       ShowAlertIcon});
}
