// The application object and windows of the Qt binding, for programs that include no Qt header.
#pragma once

#include "pp/LOutlineClient.h"

#include <memory>
#include <string>

class UQtApplication {
public:
    // `programName` is the name the person knows the program by, the title of its alerts (by
    // default the program's file name). A program whose X display does not answer ends here with
    // status 1 and says so.
    UQtApplication(int& argc, char** argv, const std::string& programName = {});
    ~UQtApplication();

    // Runs the event loop until the last window closes or Quit is called; answers the exit code.
    int Run();
    static void Quit(int exitCode);
    // The name the person knows the program by, as given at the start; else the file's name.
    static std::string ProgramName();
    // Once the windows have been drawn, saves a picture of the whole screen as PNG and quits
    // (exit code 0, or 1 when the picture cannot be taken or saved).
    void ScreenshotAndQuit(const std::string& pngPath, int delayMilliseconds);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// The window of a program that shows an outline pane. Closing it (its close box, Escape, Ctrl+W,
// Ctrl+Q) ends the program's event loop.
class UQtOutlineWindow {
public:
    UQtOutlineWindow(const std::string& title, LOutlineClient& outline, int width, int height);
    ~UQtOutlineWindow();

    void SetTitle(const std::string& title);
    void Show();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};
