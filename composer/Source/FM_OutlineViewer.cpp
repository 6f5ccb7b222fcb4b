// A window that shows the outline of a menu code file: the composer's outline on screen.
//   loomwright-outline [--screenshot <png>] <file>
// With --screenshot the program saves a picture of the screen once the window is drawn, and ends.
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"
#include "pp/qt/UQtApplication.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct KindName {
    FM_DocumentKind kind;
    const char* typeName;
};

// The kinds in the order a file is tried: the first that reads the whole code wins.
constexpr KindName kKinds[] = {
    {FM_DocumentKind::kMenuBar, "Main Menu"},
    {FM_DocumentKind::kContextMenu, "Context Menu"},
    {FM_DocumentKind::kPopupMenu, "Popup Menu"},
};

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
    std::string text;
    if (path == nullptr || !ReadWholeFile(path, &text)) {
        std::fprintf(stderr, "usage: %s [--screenshot <png>] <menu code file>\n", argv[0]);
        return 2;
    }

    UQtApplication app(argc, argv);
    FM_ComposerTreeView outline;
    const KindName* opened = nullptr;
    for (const KindName& kind : kKinds)
        if (FM_ReadOutline(outline, kind.kind, text.data(), text.size()).code == 0) {
            opened = &kind;
            break;
        }
    if (opened == nullptr) {
        std::fprintf(stderr, "Can not open document\n");
        return 1;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    UQtOutlineWindow window(name + " - " + opened->typeName, outline, 420, 520);
    window.Show();
    if (screenshot != nullptr)
        app.ScreenshotAndQuit(screenshot, 1500);
    return app.Run();
}
