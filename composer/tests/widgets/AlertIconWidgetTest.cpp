// The alert icon control on screen, offscreen: a stop and a caution alert each show the toolkit's
// standard message icon of their kind where the layout puts the icon.
#include "FM_QtPanes.h"
#include "FM_SmallPanes.h"
#include "UFM_DialogHandler.h"
#include "pp/qt/UQtWindowView.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(AlertIconOnScreen, StopAndCautionAlertsShowTheStandardIconOfTheirKind)
{
    RegisterComposerResources();
    RegisterComposerClasses();
    FM_InstallQtPanes();
    struct Case {
        const char* shot;
        ResIDT dialog;
        short alertType;  // -1: the layout's own
        short shownType;
    };
    const Case cases[] = {
        {"alert-icon-stop.png", 206, -1, kAlertStopAlert},  // the host that does not respond
        {"alert-icon-caution.png", 400, kAlertCautionAlert, kAlertCautionAlert},  // code copied
    };
    QImage shownIcons[2];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.shot);
        UFM_AlertHandler alert(c.dialog, nullptr);
        if (c.alertType >= 0)
            alert.GetDialogPane(2)->SetValue(c.alertType);
        UQtWindowView view(*alert.GetDialog());
        view.show();
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::filesystem::create_directories(SCREENSHOT_DIR);
        shot.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_DIR) / c.shot).string()));

        QWidget* icon = view.WidgetOf(2);
        ASSERT_NE(icon, nullptr);
        const QRect place(icon->mapTo(&view, QPoint(0, 0)), icon->size());
        ASSERT_EQ(place, QRect(16, 16, 48, 48)) << "where the layout puts the icon";
        // What the toolkit's icon looks like there: drawn in the middle over the window's colour.
        const QPixmap standard = FM_AlertIconPixmap(c.shownType, 48);
        ASSERT_FALSE(standard.isNull());
        QImage expected(place.size(), QImage::Format_RGB32);
        expected.fill(view.palette().color(QPalette::Window));
        QPainter painter(&expected);
        view.style()->drawItemPixmap(&painter, QRect(QPoint(0, 0), place.size()), Qt::AlignCenter, standard);
        painter.end();
        shownIcons[i] = shot.copy(place);
        EXPECT_TRUE(shownIcons[i] == expected) << "the alert shows its kind's standard icon";
    }
    EXPECT_FALSE(shownIcons[0] == shownIcons[1]) << "a stop and a caution alert look different";
}

}  // namespace
