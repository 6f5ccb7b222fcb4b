#include "TRWindowSecurity.h"

#include <exception>

#include "TRHostState.h"
#include "TRPlugin.h"
#include "fmx/FmObjects.h"

namespace {

bool SetSecured(const fmx::FmWindow& window, bool secured)
{
    try {
        if (window.IsNull())
            return false;
        window.SetSecure(secured);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool SetWindowRefSecured(bool secured, WindowRef window)
{
    try {
        return SetSecured(fmx::FmWindow::FromWindowRef(window), secured);
    } catch (const std::exception&) {
        return false;
    }
}

void SecureFileWindows(bool secured, const std::string& fileName)
{
    fmx::WindowList windows;
    if (!GetFileWindowList(fileName, windows))
        return;
    for (const fmx::DbWindow& w : windows) {
        try {
            SetWindowRefSecured(secured, static_cast<WindowRef>(fmx::FmWindow(w).GetWindowRef()));
        } catch (const std::exception&) {
        }
    }
}

void ApplyWindowSecurity()
{
    if (!TRCurrentPlugin())
        return;
    try {
        // The session's windows are host windows already: each is used as it is, not looked up
        // again from its platform window.
        fmx::WindowList windows;
        fmx::FmSession::GetCurrent().GetWindowList(windows);
        for (const fmx::DbWindow& w : windows) {
            fmx::FmWindow window(w);
            std::string file;
            if (GetFileNameOfWindow(window, file))
                SetSecured(window, TRIsFileSecured(file));
        }
    } catch (const std::exception&) {
    }
}
