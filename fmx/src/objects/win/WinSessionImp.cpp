// The host session on an old Windows host: one session ('MAIN'), its databases found through
// the document windows, and the state of its script runner.
#include <cstring>
#include <string_view>

#include "HostFunctions.h"
#include "WinImps.h"
#include "corvid/HostCallRecord.h"
#include "fmx/EnumCallback.h"
#include "fmx/FilePath.h"
#include "fmx/FMX.h"
#include "fmx/FmObjects.h"
#include "fmx/Plugin.h"

namespace fmx::win {

namespace {


// A database name without its extension: cut at the last '.', unless that is its first character.
std::string_view WithoutExtension(std::string_view name)
{
    // With several dots only the last part goes: a.b.fp5 becomes a.b, while .fp5 stays whole.
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}


// Walks the document windows from the front.
template <typename F>
bool WalkDocuments(F&& visit)
{
    // The visitor answers true to stop, and that answer becomes the result. GetNext is asked after
    // the visit, from the window just visited, so that window must still be usable then.
    WinWindowImp windows;
    for (FmWindow w = windows.GetFront(); !w.IsNull(); w = windows.GetNext(w)) {
        if (visit(w))
            return true;
    }
    return false;
}

}  // namespace

FmSession WinSessionImp::GetCurrent() { return FmSession(reinterpret_cast<void*>(kSessionTag)); }

bool WinSessionImp::GetName(const FmSession&, kstd::basic_buffer<char>& out)
{
    out.resize(0);
    alignas(4) uint8_t record[512] = {};
    // The same record is passed as both arguments and comes back as a counted string; on refusal
    // out stays empty.
    if (!HostFn<uint8_t (*)(uint8_t*, uint8_t*)>(kSessionName)(record, record))
        return false;
    out.append(reinterpret_cast<const char*>(record + 1), record[0]);
    return true;
}

FmDatabase WinSessionImp::FindDatabase(const FmSession& session, const char* name, size_t length,
                                       bool withoutExtension)
{
    const std::string_view wanted(name ? name : "", NameLength(name, length));
    // An empty name finds nothing, rather than matching a database whose name could not be read.
    if (wanted.empty())
        return FmDatabase();
    // Windows file names: compared without regard to case, with or without the extension.
    Database found;
    auto find = [&](const Database& db) {
        kstd::auto_buffer<char, 256> dbName;
        FmDatabase(db).GetName(dbName);
        const std::string_view candidate = withoutExtension ? WithoutExtension(ViewOf(dbName)) : ViewOf(dbName);
        if (!SameNameIgnoringCase(candidate, wanted))
            return false;
        found = db;
        return true;
    };
    EnumDatabases(session, EnumCallback<Database>(find));
    return FmDatabase(found);
}

FmDatabase WinSessionImp::FindDatabaseByPath(const FmSession& session, const FilePath& path)
{
    switch (path.GetKind()) {
    // A plain file path or an empty one cannot name an open database, so no walk is made.
    case FilePath::kNone:
    case FilePath::kFile:
        return FmDatabase();
    case FilePath::kFmName:
        // A bare name has no location to compare, so the name alone decides, with its extension
        // included.
        return FindDatabase(session, path.Name().data(), path.Name().size(), false);
    default:
        break;
    }
    Database found;
    auto find = [&](const Database& db) {
        FilePath own;
        FmDatabase(db).GetFilePath(own);
        // The path is fetched anew for each candidate. One the host refuses to describe comes back
        // empty and fails the kind test.
        if (own.GetKind() != path.GetKind() || !FilePath::IsEqual(own, path))
            return false;
        found = db;
        return true;
    };
    EnumDatabases(session, EnumCallback<Database>(find));
    return FmDatabase(found);
}

bool WinSessionImp::EnumDatabases(const FmSession&, const EnumCallback<Database>& callback)
{
    // One call per document window: a database with two windows is reported twice, one without a
    // document window not at all. The searches built on this stop at their first match, so repeats
    // do not matter to them.
    return WalkDocuments([&](const FmWindow& w) { return callback.Call(Database{w.GetDatabase().Get()}); });
}

bool WinSessionImp::EnumWindows(const FmSession&, const EnumCallback<DbWindow>& callback)
{
    return WalkDocuments([&](const FmWindow& w) { return callback.Call(DbWindow{w.Get()}); });
}

FmWindow WinSessionImp::FindWindow(const FmSession& session, const char* name, size_t length)
{
    const std::string_view wanted(name ? name : "", NameLength(name, length));
    // The buffers for titles hold 64 bytes, length byte included on the host's side, so 63 is the
    // longest name that can match.
    if (wanted.size() >= 64)
        return FmWindow();
    DbWindow found;
    auto find = [&](const DbWindow& value) {
        kstd::auto_buffer<char, 64> title;
        FmWindow(value).GetName(title);
        if (!SameNameIgnoringCase(ViewOf(title), wanted))
            return false;
        found = value;
        return true;
    };
    EnumWindows(session, EnumCallback<DbWindow>(find));
    return FmWindow(found);
}

bool WinSessionImp::IsScriptIdle(const FmSession&)
{
    const HostRunner runner = GetHostRunner();
    // A missing flag address counts as idle.
    return !runner.busy || *runner.busy == 0;
}

bool WinSessionImp::IsModalWindowOpen()
{
    HWND main = HostMainWindow(false);
    // Windows disables the owner while a modal dialog is up, so a disabled main window is the sign
    // of one. A missing main window is reported as modal too.
    return !main || !IsWindowEnabled(main);
}

// Answers only while the innermost host call is an external function call. The running script's
// database is preferred; the front document's database stands in when no script runs, a modal
// window is open or the runner names no database.
FmDatabase WinSessionImp::GetCallingDatabase()
{
    const __Corvid__::HostCallRecord* record = __Corvid__::HostCallRecord::Innermost();
    if (!record || record->kind != __Corvid__::HostCallRecord::kExternalCall)
        return FmDatabase();
    const HostRunner runner = GetHostRunner();
    int32_t database = 0;
    if (runner.currentScript)
        std::memcpy(&database, runner.currentScript, sizeof database);
    if (!runner.busy || *runner.busy == 0 || IsModalWindowOpen() || database == 0) {
        FmWindow front = WinWindowImp().GetFront();
        return front.IsNull() ? FmDatabase() : front.GetDatabase();
    }
    // The host keeps the address as 32 bits. Going through uint32_t avoids sign extension:
    // 0x80001000 stays that address when widened.
    return FmDatabase(Database{reinterpret_cast<void*>(uintptr_t(uint32_t(database)))});
}

int WinSessionImp::GetScriptParameter(const FmSession&, Data& out)
{
    try {
        // Cleared before the checks, so an early return leaves an empty parameter instead of the
        // caller's old value.
        out.Clear(out.GetNativeType());
        const DbScript* running = RunningScript();
        const HostRunner runner = GetHostRunner();
        // RunningScript knows only runs started by Perform; scripts begun in other ways therefore
        // get an empty parameter.
        if (!running || !runner.currentScript || !RunningParameter())
            return 0;
        int32_t database = 0;
        std::memcpy(&database, runner.currentScript, sizeof database);
        HostKeyHolder key;
        // The key follows the 4-byte database and 4 further bytes. It is one length byte plus up
        // to 15 bytes of key.
        std::memcpy(&key, runner.currentScript + 8, sizeof key);
        // The host must still be running the very script that Perform started. If that script has
        // called another, database or key differ and the parameter is withheld. The length is
        // checked before ToKey, as a larger one would reach past the 16 bytes.
        if (reinterpret_cast<void*>(uintptr_t(uint32_t(database))) != running->catalog || key.length > 15 ||
            !(key.ToKey() == running->key))
            return 0;
        return CopyDataByType(*RunningParameter(), out);
    } catch (const std::bad_alloc&) {
        return 2;
    } catch (...) {
        return 1;
    }
}

}  // namespace fmx::win
