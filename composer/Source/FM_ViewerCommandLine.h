// The command line of the viewer programs: [--screenshot <png>] <menu code file>.
#pragma once

#include <string>

struct FM_ViewerCommandLine {
    const char* screenshot = nullptr;  // where to save a picture of the screen once drawn; null: none
    const char* path = nullptr;        // the menu code file
    std::string code;                  // the file's whole content
};

// Reads the arguments and the file; on a missing or unreadable file prints the usage and answers
// false.
bool FM_ReadViewerCommandLine(int argc, char** argv, FM_ViewerCommandLine& out);
