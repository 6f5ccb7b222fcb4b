// The application object and windows of the Qt binding, for programs that include no Qt header.
#pragma once

#include "pp/LOutlineClient.h"

#include <memory>
#include <string>

class UQtApplication {
public:
    UQtApplication(int& argc, char** argv);
    ~UQtApplication();

    // Runs the event loop until the last window closes or Quit is called; answers the exit code.
    int Run();
    static void Quit(int exitCode);
    // Once the windows have been drawn, saves a picture of the whole screen as PNG and quits
    // (exit code 0, or 1 when the picture cannot be taken or saved).
    void ScreenshotAndQuit(const std::string& pngPath, int delayMilliseconds);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// A document window that shows an outline pane.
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
