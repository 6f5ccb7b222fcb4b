// The preview of a menu code file on screen: a bar as the menu bar of its window with its first
// menu open, a context or pop-up menu at a point.
//   loomwright-preview [--screenshot <png>] <file>
// With --screenshot the program saves a picture of the screen once the preview is drawn, and ends.
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"
#include "FM_QtPanes.h"
#include "FM_QtPreview.h"
#include "FM_SmallPanes.h"
#include "FM_ViewerCommandLine.h"
#include "UFM_PreviewDialog.h"
#include "pp/qt/UQtApplication.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    FM_ViewerCommandLine line;
    if (const int status = FM_ReadViewerCommandLine(argc, argv, line))
        return status;
    FM_ComposerTreeView scratch;
    const std::optional<FM_DocumentKind> kind = FM_ReadOutlineOfAnyKind(scratch, line.code.data(), line.code.size());
    if (!kind)
        return FM_ViewerCanNotOpen(line, FM_WhyCodeWouldNotOpen(std::nullopt, line.code).value_or(""));

    UQtApplication app(argc, argv, "Loomwright");
    // The preview's dialog is one of the composer's layouts.
    RegisterComposerResources();
    RegisterComposerClasses();
    FM_InstallQtPanes();
    FM_InstallQtPreview();
    int exitCode = 0;
    if (line.screenshot != nullptr) {
        // Instead of waiting for the user: the preview with its first menu open, then the picture.
        FM_Preview::SetHolder([&](LCommander* super) {
            UFM_PreviewDialog note(super);
            QMenuBar* bar = FM_ShowPreviewNote(note);
            QTimer::singleShot(300, [bar] {
                if (bar != nullptr && !bar->actions().isEmpty())
                    bar->setActiveAction(bar->actions().front());
            });
            app.ScreenshotAndQuit(line.screenshot, 1500);
            exitCode = app.Run();
            return MessageT(msg_OK);
        });
        FM_Preview::SetMenuPresenter([&](MenuRef menu, Point where) {
            QMenu* shown = FM_QtMenuOf(menu, nullptr);
            shown->popup(QPoint(where.h, where.v));
            app.ScreenshotAndQuit(line.screenshot, 1500);
            exitCode = app.Run();
            delete shown;
        });
    }
    FM_Preview::Show(*kind, line.code, Point{120, 160}, nullptr);
    return exitCode;
}
