#include "TRWindowSecurity.h"

#include <exception>

#include "TRHostState.h"
#include "TRPlugin.h"
#include "fmx/FmObjects.h"

bool SetWindowRefSecured(bool secured, WindowRef window)
{
    try {
        fmx::FmWindow host = fmx::FmWindow::FromWindowRef(window);
        if (host.IsNull())
            return false;
        host.SetSecure(secured);
        return true;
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
        fmx::WindowList windows;
        fmx::FmSession::GetCurrent().GetWindowList(windows);
        for (const fmx::DbWindow& w : windows) {
            WindowRef ref = static_cast<WindowRef>(fmx::FmWindow(w).GetWindowRef());
            std::string file;
            if (GetFileNameOfWindow(ref, file))
                SetWindowRefSecured(TRIsFileSecured(file), ref);
        }
    } catch (const std::exception&) {
    }
}
