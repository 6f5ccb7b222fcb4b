/*
 * Finds databases and windows and reports on scripts for the Mac session object. Lookups wrap the
 * wanted name or path in a find functor and hand it to EnumDatabases or EnumWindows, which both
 * walk the window list from the front until the callback returns true. The running script, the
 * active script and idleness come from GetActiveScriptRuntime, which evaluates a calculation
 * before it trusts the host's runtime; IsScriptPaused reads the runtime directly. That
 * calculation, its environment and its result are kept in the object between calls.
 */
#include <cstring>
#include <new>
#include <set>
#include <stdexcept>

#include "MacImps.h"
#include "WindowUtils.h"
#include "corvid/HostCallRecord.h"
#include "fmx/EnumCallback.h"
#include "fmx/FMX.h"
#include "fmx/FilePath.h"
#include "fmx/HostCallbacks.h"
#include "kstd/auto_buffer.h"
#include "kstd/utf_compare.h"

namespace fmx::mac {

namespace {

bool EqualIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength)
{
    return kstd::utf_memicmp(a, aLength, b, bLength) == 0;
}

// Length 0 asks for the name to be measured up to its NUL; a null name keeps length 0.
size_t NameLength(const char* name, size_t length) { return name && length == 0 ? std::strlen(name) : length; }

// The name before its last dot; a name without one, or whose only dot leads, stays whole.
size_t WithoutExtension(const char* name, size_t length)
{
    // Runs from the last character down to index 1, so index 0 is never tested. "Sales.fmp12"
    // gives 5, while ".data" keeps its whole length.
    for (size_t i = length; i-- > 1;)
        if (name[i] == '.')
            return i;
    return length;
}

struct NameKey {
    const char* name;
    size_t length;
    bool withoutExtension;
};

bool DatabaseNameMatches(const Database& value, const NameKey& key)
{
    kstd::auto_buffer<char, 256> name;
    size_t length = FmDatabase(value).GetName(name);
    if (length == 0)
        return false;
    if (!key.withoutExtension)
        return EqualIgnoringCase(name.data(), length, key.name, key.length);
    // Only the open database's name loses its extension, and the comparison is by exact bytes: the
    // key "Sales" finds "Sales.fmp12" but not "sales.fmp12", unlike the branch above, which
    // ignores case.
    size_t stem = WithoutExtension(name.data(), length);
    return stem == key.length && std::memcmp(name.data(), key.name, stem) == 0;
}

bool DatabasePathMatches(const Database& value, const FilePath& path)
{
    FilePath own;
    FmDatabase(value).GetFilePath(own);
    return FilePath::IsEqual(own, path);
}

bool WindowTitleMatches(const DbWindow& value, const NameKey& key)
{
    kstd::auto_buffer<char, 256> title;
    return FmWindow(value).GetName(title) && EqualIgnoringCase(title.data(), title.size(), key.name, key.length);
}

FmDatabase FindByName(const FmSession& session, const NameKey& key)
{
    if (key.length == 0)
        return FmDatabase();
    FindObjectEnumFunctor<Database, NameKey> find(key, DatabaseNameMatches);
    session.EnumDatabases(EnumCallback<Database>(find));
    return FmDatabase(find.Result());
}

// Evaluates a calculation in the current context; the host's error code (0 success).
errcode EvaluateInCurrentContext(const char* calculation, Data& result)
{
    ExprEnvAutoPtr env;
    if (HostCurrentEnv(&*env) != 0)
        return -1;
    TextAutoPtr text;
    text->Assign(calculation, kEncoding_UTF8);
    return env->Evaluate(*text, result);
}

}  // namespace

FmSession MacSessionImp::GetCurrent() { return FmSession(GetSessionFromID(1)); }

// Also GetSessionName, which this would call: a session's name cannot be read on the Mac.
bool MacSessionImp::GetName(const FmSession&, kstd::basic_buffer<char>&)
{
    throw std::runtime_error("ATTENTION!!! Function is implemented incorrectly");
}

FmDatabase MacSessionImp::FindDatabase(const FmSession& session, const char* name, size_t length,
                                       bool withoutExtension)
{
    return FindByName(session, NameKey{name, NameLength(name, length), withoutExtension});
}

FmDatabase MacSessionImp::FindDatabaseByPath(const FmSession& session, const FilePath& path)
{
    switch (path.GetKind()) {
    case FilePath::kNone:
    case FilePath::kFile:
        return FmDatabase();
    case FilePath::kFmName:
        if (path.Name().size() > 256)
            return FmDatabase();
        return FindByName(session, NameKey{path.Name().data(), path.Name().size(), false});
    default:
        break;
    }
    FindObjectEnumFunctor<Database, FilePath> find(path, DatabasePathMatches);
    session.EnumDatabases(EnumCallback<Database>(find));
    return FmDatabase(find.Result());
}

bool MacSessionImp::EnumDatabases(const FmSession&, const EnumCallback<Database>& callback)
{
    // Several windows can belong to one database; the set lets each be reported once, at its
    // frontmost window. A database without a window in the list is not reported.
    std::set<void*> seen;
    for (FmWindow w = FmWindow::GetFront(); !w.IsNull(); w = w.GetNext()) {
        FmDatabase db = w.GetDatabase();
        if (db.IsNull() || !seen.insert(db.Get()).second)
            continue;
        if (callback.Call(Database{db.Get()}))
            return true;
    }
    return false;
}

FmWindow MacSessionImp::FindWindow(const FmSession& session, const char* name, size_t length)
{
    length = NameLength(name, length);
    // A 255-byte name is searched for, a 256-byte one is not. An empty name goes on to the search,
    // unlike in FindByName.
    if (length >= 256)
        return FmWindow();
    NameKey key{name, length, false};
    FindObjectEnumFunctor<DbWindow, NameKey> find(key, WindowTitleMatches);
    session.EnumWindows(EnumCallback<DbWindow>(find));
    return FmWindow(find.Result());
}

bool MacSessionImp::EnumWindows(const FmSession&, const EnumCallback<DbWindow>& callback)
{
    // The next window is fetched only after the callback returns, so the callback must leave the
    // current window in existence.
    for (FmWindow w = FmWindow::GetFront(); !w.IsNull(); w = w.GetNext())
        if (callback.Call(DbWindow{w.Get()}))
            return true;
    return false;
}

FmDatabase MacSessionImp::GetCallingDatabase()
{
    const __Corvid__::HostCallRecord* record = __Corvid__::HostCallRecord::Innermost();
    // Only the innermost call counts: if that is not an external call, the answer is a null
    // database even when an outer one was.
    if (!record || record->kind != __Corvid__::HostCallRecord::kExternalCall)
        return FmDatabase();
    return FmDatabase(record->environment);
}

// A paused script counts as idle here, and so does a failure inside GetActiveScriptRuntime, since
// both give null.
bool MacSessionImp::IsScriptIdle(const FmSession& session) { return !GetActiveScriptRuntime(session, true); }

bool MacSessionImp::IsModalWindowOpen()
{
    // The false lets hidden windows count too. The class test is a range from alerts to movable
    // modals, and the initial 0 lies below it.
    for (WindowRef w = GetFrontWindowOfClass(kAllWindowClasses, false); w; w = GetNextWindow(w)) {
        WindowClass windowClass = 0;
        if (GetWindowClass(w, &windowClass) == noErr && windowClass >= kAlertWindowClass &&
            windowClass <= kMovableModalWindowClass)
            return true;
    }
    return false;
}

int MacSessionImp::GetScriptParameter(const FmSession&, Data& out)
{
    // Results are 0 for success, 2 for lack of memory and 1 for other failures; no exception gets
    // out.
    try {
        return EvaluateInCurrentContext("Get( ScriptParameter )", out) == 0 ? 0 : 1;
    } catch (const std::bad_alloc&) {
        return 2;
    } catch (...) {
        return 1;
    }
}

FmScript MacSessionImp::GetRunningScript(const FmSession& session)
{
    return GetScriptFromRuntime(GetActiveScriptRuntime(session, false));
}

FmScript MacSessionImp::GetActiveScript(const FmSession& session)
{
    return GetScriptFromRuntime(GetActiveScriptRuntime(session, true));
}

bool MacSessionImp::IsScriptPaused(const FmSession& session)
{
    Runtime* runtime = GetScriptRuntime(session);
    return runtime && fields::RuntimePaused(runtime);
}

// The runtime is returned only if Get( ScriptName ) yields text, as an empty name means that no
// script runs. Null also covers a failed evaluation, an exception and, with skipPaused, a paused
// script.
Runtime* MacSessionImp::GetActiveScriptRuntime(const FmSession& session, bool skipPaused)
{
    try {
        if (!scriptNameCalculation_) {
            std::unique_ptr<Text> calculation(Text::New());
            calculation->Assign("Get( ScriptName )", kEncoding_UTF8);
            scriptEnv_.reset(ExprEnv::New());
            scriptName_.reset(Data::New());
            // Assigned last, because it is the flag tested above: if an earlier step throws, it
            // stays null and the next call builds everything again.
            scriptNameCalculation_ = std::move(calculation);
        }
        // The kept environment is made current again on each call, before Evaluate uses it, since
        // the context may have changed.
        if (HostCurrentEnv(scriptEnv_.get()) != 0 ||
            scriptEnv_->Evaluate(*scriptNameCalculation_, *scriptName_) != 0 ||
            scriptName_->GetAsText().GetSize() == 0)
            return nullptr;
        Runtime* runtime = GetScriptRuntime(session);
        if (runtime && skipPaused && fields::RuntimePaused(runtime))
            return nullptr;
        return runtime;
    } catch (...) {
        return nullptr;
    }
}

FmScript MacSessionImp::GetScriptFromRuntime(const Runtime* runtime)
{
    if (!runtime)
        return FmScript();
    static BoundMember<draco::FMScript* (Runtime::*)() const> getScript;
    const draco::FMScript* script =
        (runtime->*getScript.Get(kEngineLibrary, "__ZNK5Draco17ScriptRuntimeBase9GetScriptEv"))();
    if (!script)
        return FmScript();
    HostKeyHolder holder;
    std::memcpy(&holder, fields::ObjectKey(script), sizeof holder);
    DbScript value;
    value.catalog = fields::ScriptCatalog(script);
    value.key = holder.ToKey();
    return FmScript(value);
}

void* MacSessionImp::GetSessionFromID(unsigned long id)
{
    // A static member function has no object, so a plain function address is enough, unlike the
    // bound members elsewhere.
    static BoundAddress<draco::DBSession* (*)(unsigned long)> fromId;
    return fromId.Function(kEngineLibrary, "__ZN5Draco9DBSession16GetSessionFromIDEm")(id);
}

Runtime* MacSessionImp::GetScriptRuntime(const FmSession& session)
{
    static BoundMember<Runtime* (draco::FMSession::*)() const> getRuntime;
    auto* hostSession = static_cast<const draco::FMSession*>(session.Get());
    return (hostSession->*getRuntime.Get(kEngineLibrary, "__ZNK5Draco9FMSession16GetScriptRuntimeEv"))();
}

}  // namespace fmx::mac
