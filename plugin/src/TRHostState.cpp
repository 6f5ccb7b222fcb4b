/*
 * Asks the host about its front window, open files, layouts, toolbars and scripts, and turns
 * failures into plain answers. Questions about the current state start at FrontWindow, and the
 * file name is reached from the window through its database. Questions about a named file go
 * through FindOpenDatabase instead. A std::exception from the host ends as false, null or an empty
 * handle, so callers have to test the answer.
 */
#include "TRHostState.h"

#include <exception>

#include "TRParsing.h"
#include "fmx/FMX.h"
#include "fmx/Plugin.h"
#include "kstd/auto_buffer.h"

namespace {

// The front document window, or a null handle (also when the host cannot be asked).
fmx::FmWindow FrontWindow() noexcept
{
    try {
        return fmx::FmWindow::GetFront();
    } catch (const std::exception&) {
        return fmx::FmWindow();
    }
}

bool FileNameOf(const fmx::FmWindow& window, std::string& name) noexcept
{
    fmx::FmDatabase db;
    return GetDatabaseOfWindow(window, db) && GetFileNameOfDatabase(db, name);
}

fmx::FmDatabase FindOpenDatabase(const std::string& fileName)
{
    if (fileName.empty())
        return fmx::FmDatabase();
    fmx::FmSession session = fmx::FmSession::GetCurrent();
    fmx::FmDatabase db = session.FindDatabase(fileName.c_str(), fileName.size(), false);
    if (db.IsNull())
        db = session.FindDatabase(fileName.c_str(), fileName.size(), true);
    return db;
}

}  // namespace

int16_t TRHostVersion()
{
    // Without a plug-in instance the version is 0, so the tests against 54 and 55 below treat the
    // host as too old.
    const fmx::Plugin* plugin = fmx::Plugin::Instance();
    return plugin ? fmx::Plugin::GetHostExtnVersion() : 0;
}

void* GetFrontWindowRef()
{
    try {
        fmx::FmWindow front = FrontWindow();
        return front.IsNull() ? nullptr : front.GetWindowRef();
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool TRGetCurrentFMMode(int32_t& mode)
{
    try {
        fmx::FmWindow front = FrontWindow();
        if (front.IsNull())
            return false;
        // One above the host's number: its mode 0 is answered as 1.
        mode = front.GetMode() + 1;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GetCurrentLayoutName(std::string& name)
{
    try {
        fmx::FmWindow front = FrontWindow();
        if (front.IsNull())
            return false;
        fmx::FmLayout layout = front.GetLayout();
        if (layout.IsNull())
            return false;
        kstd::auto_buffer<char, 256> buffer;
        layout.GetName(buffer);
        if (buffer.size() == 0)
            return false;
        name.assign(buffer.data(), buffer.size());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Needs no try block, since both helpers are noexcept and catch for themselves.
bool GetCurrentFileName(std::string& name) { return FileNameOf(FrontWindow(), name); }

bool GetFileNameOfWindow(void* platformWindow, std::string& name)
{
    try {
        return platformWindow && FileNameOf(fmx::FmWindow::FromWindowRef(platformWindow), name);
    } catch (const std::exception&) {
        return false;
    }
}

bool GetDatabaseOfWindow(const fmx::FmWindow& window, fmx::FmDatabase& db) noexcept
{
    try {
        // A hidden window counts as having no database, so a file name lookup through it fails
        // too.
        if (window.IsNull() || window.GetState() == fmx::kWindowHidden)
            return false;
        db = window.GetDatabase();
        return !db.IsNull();
    } catch (const std::exception&) {
        return false;
    }
}

bool GetFileNameOfDatabase(const fmx::FmDatabase& db, std::string& name) noexcept
{
    try {
        kstd::auto_buffer<char, 256> buffer;
        size_t length = db.GetName(buffer);
        if (length == 0)
            return false;
        // Works on a copy and moves it into name at the end, so name keeps its old value when
        // nothing is left once the extension is cut.
        std::string text(buffer.data(), length);
        TRCutFileExtension(text);
        if (text.empty())
            return false;
        name = std::move(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GetFileWindowList(const std::string& fileName, fmx::WindowList& windows)
{
    try {
        fmx::FmDatabase db = FindOpenDatabase(fileName);
        // A file that is not open gives false and leaves windows untouched.
        if (db.IsNull())
            return false;
        db.GetWindowList(windows);  // answers whether the walk stopped early, which it never does
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsStatusAreaVisible()
{
    try {
        fmx::FmWindow front = FrontWindow();
        return !front.IsNull() && front.IsStatusAreaVisible();
    } catch (const std::exception&) {
        return false;
    }
}

bool IsFormattingBarVisible()
{
    // Hosts below 54 are not asked at all; the answer is that no bar is visible.
    if (TRHostVersion() < 54)
        return false;
    try {
        fmx::FmWindow front = FrontWindow();
        return !front.IsNull() && front.IsFormattingBarVisible();
    } catch (const std::exception&) {
        return false;
    }
}

// True means that the host accepted the run, not that the script has finished. A file name that is
// empty or not open gives false.
bool PerformScriptInFile(const std::string& fileName, const std::string& scriptName, const fmx::Data* parameter,
                         fmx::ScriptCallback callback)
{
    try {
        fmx::FmDatabase db = FindOpenDatabase(fileName);
        // A run the host queues for its next idle call is not checked then: a script the file
        // lacks fails here, so that the error script or the alert can follow.
        return !db.IsNull() && !db.FindScript(scriptName.c_str()).IsNull() &&
               db.PerformScript(scriptName.c_str(), 3, parameter, callback) == fmx::kScriptOK;
    } catch (const std::exception&) {
        return false;
    }
}

// Shares the switch below, so a command added there is recognised here too.
bool IsApplMenuCommand(int32_t command) { return GetApplMenuItemIndex(command) != 0xFFFF; }

// Answers an index counted from 0: command 150 gives 2 on a host of at least 55. None is 0xFFFF
// and not 0, because 0 is the valid index of command 140.
uint16_t GetApplMenuItemIndex(int32_t command)
{
    if (TRHostVersion() < 55)
        return 0xFFFF;
    switch (command) {
    case 140: return 0;
    case 151: return 1;
    case 150: return 2;
    case 139: return 3;
    case 38: return 4;
    default: return 0xFFFF;
    }
}
