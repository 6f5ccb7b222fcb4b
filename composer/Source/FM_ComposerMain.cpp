// Loomwright: the composer's program.
//   loomwright [file...]
// Opens the files given; without any it asks which kind of document to make. A file that cannot
// be opened is said in an alert, and makes the exit status 1.
#include "FM_ComposerApp.h"
#include "FM_QtPanes.h"
#include "FM_QtPreview.h"
#include "pp/qt/UQtApplication.h"

#include <filesystem>

int main(int argc, char** argv)
{
    UQtApplication toolkit(argc, argv, "Loomwright");
    FM_ComposerApp app;
    FM_InstallQtPanes();
    FM_InstallQtPreview();
    bool allOpened = true;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            const std::filesystem::path file(argv[i]);
            app.OpenDocument(file);
            allOpened = allOpened && FM_ComposerApp::FindDocumentOfFile(file) != nullptr;
        }
    } else {
        app.StartUp();
    }
    const int exitCode = app.Run();
    return exitCode != 0 ? exitCode : allOpened ? 0 : 1;
}
