// A window that shows the outline of a menu code file: the composer's outline on screen.
//   loomwright-outline [--screenshot <png>] <file>
// With --screenshot the program saves a picture of the screen once the window is drawn, and ends.
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"
#include "FM_ViewerCommandLine.h"
#include "pp/qt/UQtApplication.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char* TypeName(FM_DocumentKind kind)
{
    switch (kind) {
    case FM_DocumentKind::kMenuBar: return "Main Menu";
    case FM_DocumentKind::kContextMenu: return "Context Menu";
    case FM_DocumentKind::kPopupMenu: return "Popup Menu";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    FM_ViewerCommandLine line;
    if (const int status = FM_ReadViewerCommandLine(argc, argv, line))
        return status;

    UQtApplication app(argc, argv, "Loomwright");
    FM_ComposerTreeView outline;
    const std::optional<FM_DocumentKind> kind = FM_ReadOutlineOfAnyKind(outline, line.code.data(), line.code.size());
    if (!kind)
        return FM_ViewerCanNotOpen(line, FM_WhyCodeWouldNotOpen(std::nullopt, line.code).value_or(""));
    const std::string name = std::filesystem::path(line.path).filename().string();
    UQtOutlineWindow window(name + " - " + TypeName(*kind), outline, 420, 520);
    window.Show();
    if (line.screenshot != nullptr)
        app.ScreenshotAndQuit(line.screenshot, 1500);
    return app.Run();
}
