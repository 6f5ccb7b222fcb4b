// The command line of the viewer programs: [--screenshot <png>] <menu code file>.
#pragma once

#include <string>

struct FM_ViewerCommandLine {
    const char* screenshot = nullptr;  // where to save a picture of the screen once drawn; null: none
    const char* path = nullptr;        // the menu code file
    std::string code;                  // the file's whole content
};

// Reads the arguments and the file; 0 when both are there, else the exit status to end with after
// what went wrong was printed: 2 for arguments that are not understood (the usage), 1 for a file
// that cannot be opened ("Can not open document", the file's name and the reason).
int FM_ReadViewerCommandLine(int argc, char** argv, FM_ViewerCommandLine& out);

// Prints "Can not open document" with the file's name and the reason; answers the exit status 1.
int FM_ViewerCanNotOpen(const FM_ViewerCommandLine& line, const std::string& reason);
