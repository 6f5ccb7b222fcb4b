#include "FM_ViewerCommandLine.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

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

}  // namespace

bool FM_ReadViewerCommandLine(int argc, char** argv, FM_ViewerCommandLine& out)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            out.screenshot = argv[++i];
        else
            out.path = argv[i];
    }
    if (out.path == nullptr || !ReadWholeFile(out.path, &out.code)) {
        std::fprintf(stderr, "usage: %s [--screenshot <png>] <menu code file>\n", argv[0]);
        return false;
    }
    return true;
}
