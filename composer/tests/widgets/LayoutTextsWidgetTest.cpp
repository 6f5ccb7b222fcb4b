// Every layout of the composer on screen, offscreen: each text shows whole at its width, on as
// many lines as it needs, and every pane lies within its window.
#include "../SettingsFixture.h"
#include "FM_Preferences.h"
#include "FM_SmallPanes.h"
#include "pp/qt/UQtWindowView.h"

#include <QLabel>

namespace {

using LayoutTexts = SettingsFixture;

TEST_F(LayoutTexts, EveryTextShowsWholeAndEveryPaneLiesInItsWindow)
{
    RegisterComposerResources();
    RegisterComposerClasses();
    const ResIDT layouts[] = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 300, 400, 401, 1000, 1001, 1010, 1011};
    for (ResIDT id : layouts) {
        SCOPED_TRACE("layout " + std::to_string(id));
        auto window = LWindow::CreateWindow(id, nullptr);
        ASSERT_NE(window, nullptr);
        // The longest text a program puts into an alert's message.
        if (LPane* message = (id == 400 || id == 401) ? window->FindPaneByID(4) : nullptr)
            message->SetDescriptor("The menu code can now be pasted into a FileMaker calculation.");
        if (LPane* message = id == 206 ? window->FindPaneByID(4) : nullptr)
            message->SetDescriptor(message->GetDescriptor() + "\n\n" + FMNoHostAnsweredNote(1));
        UQtWindowView view(*window);
        view.show();
        for (QLabel* label : view.findChildren<QLabel*>()) {
            if (!label->isVisibleTo(&view) || label->text().isEmpty())
                continue;
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_TRUE(label->wordWrap());
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line is cut off";
        }
        for (QWidget* widget : view.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&view) || widget->parentWidget() == nullptr || widget->isWindow())
                continue;
            const QRect shown(widget->mapTo(&view, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(view.rect().contains(shown))
                << widget->metaObject()->className() << " at " << shown.x() << "," << shown.y() << " " << shown.width()
                << "x" << shown.height() << " outside " << view.width() << "x" << view.height();
        }
    }
}

}  // namespace
