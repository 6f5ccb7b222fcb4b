#include "TRWindowSecurity.h"

#include <exception>
#include <optional>
#include <unordered_map>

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
        // again from its platform window; a file's windows share its name, read once.
        fmx::WindowList windows;
        fmx::FmSession::GetCurrent().GetWindowList(windows);
        std::unordered_map<void*, std::optional<bool>> securedByDatabase;  // none: no file name
        for (const fmx::DbWindow& w : windows) {
            fmx::FmWindow window(w);
            fmx::FmDatabase db;
            if (!GetDatabaseOfWindow(window, db))
                continue;
            auto [known, first] = securedByDatabase.try_emplace(db.Get());
            if (std::string file; first && GetFileNameOfDatabase(db, file))
                known->second = TRIsFileSecured(file);
            if (known->second)
                SetSecured(window, *known->second);
        }
    } catch (const std::exception&) {
    }
}
