// The preview of a menu code file on screen: a bar as the menu bar of its window with its first
// menu open, a context or pop-up menu at a point.
//   loomwright-preview [--screenshot <png>] <file>
// With --screenshot the program saves a picture of the screen once the preview is drawn, and ends.
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"
#include "FM_QtPreview.h"
#include "UFM_PreviewDialog.h"
#include "pp/qt/UQtApplication.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool ReadWholeFile(const char* path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    *text = content.str();
    return !in.bad();
}

// The kind whose reading takes the whole code.
bool KindOf(const std::string& code, FM_DocumentKind* kind)
{
    for (FM_DocumentKind candidate :
         {FM_DocumentKind::kMenuBar, FM_DocumentKind::kContextMenu, FM_DocumentKind::kPopupMenu}) {
        FM_ComposerTreeView outline;
        if (FM_ReadOutline(outline, candidate, code.data(), code.size()).code == 0) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* screenshot = nullptr;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else
            path = argv[i];
    }
    std::string code;
    FM_DocumentKind kind = FM_DocumentKind::kMenuBar;
    if (path == nullptr || !ReadWholeFile(path, &code)) {
        std::fprintf(stderr, "usage: %s [--screenshot <png>] <menu code file>\n", argv[0]);
        return 2;
    }
    if (!KindOf(code, &kind)) {
        std::fprintf(stderr, "Can not open document\n");
        return 1;
    }

    UQtApplication app(argc, argv);
    FM_InstallQtPreview();
    int exitCode = 0;
    if (screenshot != nullptr) {
        // Instead of waiting for the user: the preview with its first menu open, then the picture.
        FM_Preview::SetHolder([&](LCommander*) {
            QWidget window;
            window.setWindowTitle("Menu Bar Preview");
            MenuRef root = AcquireRootMenu();
            QMenuBar* bar = FM_QtMenuBarOf(root, &window);
            ReleaseMenu(root);
            window.setGeometry(40, 40, 640, 360);
            window.show();
            QTimer::singleShot(300, [bar] {
                if (!bar->actions().isEmpty())
                    bar->setActiveAction(bar->actions().front());
            });
            app.ScreenshotAndQuit(screenshot, 1500);
            exitCode = app.Run();
            return MessageT(msg_OK);
        });
        FM_Preview::SetMenuPresenter([&](MenuRef menu, Point where) {
            QMenu* shown = FM_QtMenuOf(menu, nullptr);
            shown->popup(QPoint(where.h, where.v));
            app.ScreenshotAndQuit(screenshot, 1500);
            exitCode = app.Run();
            delete shown;
        });
    }
    FM_Preview::Show(kind, code, Point{120, 160}, nullptr);
    return exitCode;
}
