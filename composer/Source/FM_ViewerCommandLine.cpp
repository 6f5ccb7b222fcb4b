/*
 * Takes the viewer's arguments apart, loads the menu code file and turns each failure into a
 * printed line and an exit status.
 */
#include "FM_ViewerCommandLine.h"

#include "pp/LFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

int FM_ReadViewerCommandLine(int argc, char** argv, FM_ViewerCommandLine& out)
{
    for (int i = 1; i < argc; ++i) {
        // Stepping i over the picture's name keeps it from being taken for the menu code file; the
        // bound keeps the read within the arguments.
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            out.screenshot = argv[++i];
        else
            out.path = argv[i];
    }
    if (out.path == nullptr) {
        std::fprintf(stderr, "usage: %s [--screenshot <png>] <menu code file>\n", argv[0]);
        return 2;
    }
    if (const std::error_code error = LFile(out.path).ReadAll(&out.code)) {
        // System messages may lack a final full stop, so one is added only where needed.
        std::string reason = error.message();
        if (!reason.empty() && reason.back() != '.')
            reason += '.';
        return FM_ViewerCanNotOpen(out, reason);
    }
    return 0;
}

int FM_ViewerCanNotOpen(const FM_ViewerCommandLine& line, const std::string& reason)
{
    const std::string name = std::filesystem::path(line.path).filename().string();
    std::fprintf(stderr, "Can not open document: \"%s\": %s\n", name.c_str(), reason.c_str());
    return 1;
}
