#include "TRWindowSecurity.h"

#include <exception>
#include <optional>
#include <unordered_map>

#include "TRHostState.h"
#include "TRPlugin.h"
#include "fmx/EnumCallback.h"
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
        // The session's windows, walked once (not listed first): each is a host window already,
        // used as it is rather than looked up again from its platform window; a file's windows
        // share its name, read once.
        std::unordered_map<void*, std::optional<bool>> securedByDatabase;  // none: no file name
        auto secure = [&](const fmx::DbWindow& w) {
            fmx::FmWindow window(w);
            fmx::FmDatabase db;
            if (!GetDatabaseOfWindow(window, db))
                return false;
            auto [known, first] = securedByDatabase.try_emplace(db.Get());
            if (std::string file; first && GetFileNameOfDatabase(db, file))
                known->second = TRIsFileSecured(file);
            if (known->second)
                SetSecured(window, *known->second);
            return false;
        };
        fmx::FmSession::GetCurrent().EnumWindows(fmx::EnumCallback<fmx::DbWindow>(secure));
    } catch (const std::exception&) {
    }
}
