// Loomwright: the composer's program.
//   loomwright [file...]
// Opens the files given; without any it asks which kind of document to make.
#include "FM_ComposerApp.h"
#include "FM_QtPanes.h"
#include "FM_QtPreview.h"
#include "pp/qt/UQtApplication.h"

#include <filesystem>

int main(int argc, char** argv)
{
    UQtApplication toolkit(argc, argv);
    FM_ComposerApp app;
    FM_InstallQtPanes();
    FM_InstallQtPreview();
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            app.OpenDocument(std::filesystem::path(argv[i]));
    } else {
        app.StartUp();
    }
    return app.Run();
}
