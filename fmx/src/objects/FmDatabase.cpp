/*
 * Implements the database handle, a thin wrapper around the host's file-user pointer. An operation
 * first checks that pointer, throwing if it is null, and then forwards to the registered database
 * implementation, or to the script implementation when a script is to be run. The list getters go
 * through the enumerators with a functor built on the caller's list. A handle can be null after
 * construction, so callers test IsNull before they use it.
 */
#include "HandleCheck.h"
#include "fmx/EnumCallback.h"
#include "fmx/FMX.h"
#include "fmx/FilePath.h"
#include "fmx/FmClassImp.h"
#include "fmx/host/FMXHost.h"

namespace fmx {

namespace {
FmDatabaseImp& Imp() { return ImplementationOf<FmDatabaseImp>(); }
}  // namespace

void FmDatabase::CheckHandle() const { CheckHostObject(fFileUser); }

FmDatabase::FmDatabase(const FmSession& session, const FilePath& path)
    : FmDatabase(session.FindDatabaseByPath(path))
{
}

// The record's file user is converted to a pointer through uintptr_t. A null env assigns nothing.
FmDatabase::FmDatabase(const ExprEnv* env)
{
    // The environment's first word is the file user of the calculation's database.
    if (env)
        fFileUser = reinterpret_cast<void*>(uintptr_t(host::Record(*env).fileUser));
}

FmDatabase FmDatabase::FromFrontWindow()
{
    FmWindow front = FmWindow::GetFront();
    // With no front window the result is a null database; calling GetDatabase on the null window
    // would throw instead.
    return front.IsNull() ? FmDatabase() : front.GetDatabase();
}

size_t FmDatabase::GetName(kstd::basic_buffer<char>& out) const
{
    CheckHandle();
    return Imp().GetName(*this, out);
}

void FmDatabase::GetFilePath(FilePath& out) const
{
    CheckHandle();
    Imp().GetFilePath(*this, out);
}

FmWindow FmDatabase::FindWindow(const char* name, size_t length) const
{
    CheckHandle();
    return Imp().FindWindow(*this, name, length);
}

FmLayout FmDatabase::FindLayout(const char* name, size_t length) const
{
    CheckHandle();
    return Imp().FindLayout(*this, name, length);
}

FmScript FmDatabase::FindScript(const char* name, size_t length) const
{
    CheckHandle();
    return Imp().FindScript(*this, name, length);
}

bool FmDatabase::EnumWindows(const EnumCallback<DbWindow>& callback) const
{
    CheckHandle();
    return Imp().EnumWindows(*this, callback);
}

bool FmDatabase::EnumLayouts(const EnumCallback<DbLayout>& callback) const
{
    CheckHandle();
    return Imp().EnumLayouts(*this, callback);
}

bool FmDatabase::EnumScripts(const EnumCallback<DbScript>& callback) const
{
    CheckHandle();
    return Imp().EnumScripts(*this, callback);
}

bool FmDatabase::GetWindowList(WindowList& list) const
{
    CheckHandle();
    // The handle check comes before the clear, so a null handle throws and leaves the caller's
    // list as it was.
    list.clear();
    BuildListEnumFunctor<DbWindow> build(list);
    return EnumWindows(EnumCallback<DbWindow>(build));
}

bool FmDatabase::GetLayoutList(LayoutList& list) const
{
    CheckHandle();
    list.clear();
    BuildListEnumFunctor<DbLayout> build(list);
    return EnumLayouts(EnumCallback<DbLayout>(build));
}

bool FmDatabase::GetScriptList(ScriptList& list) const
{
    CheckHandle();
    list.clear();
    BuildListEnumFunctor<DbScript> build(list);
    return EnumScripts(EnumCallback<DbScript>(build));
}

void FmDatabase::GetFontName(uint16_t fontId, kstd::basic_buffer<unsigned short>& out) const
{
    CheckHandle();
    Imp().GetFontName(*this, fontId, out);
}

int FmDatabase::PerformScript(const char* script, uint8_t control, const Data* parameter, ScriptCallback callback,
                              void* context) const
{
    CheckHandle();
    // This may only queue the script for a later idle call, so kScriptOK does not prove that it
    // has run. The callback and its context must stay valid until then; the parameter is copied.
    return ImplementationOf<FmScriptImp>().PerformScript(*this, control, script, parameter, callback, context);
}

int FmDatabase::PerformScriptNow(const char* script, uint8_t control, const Data* parameter) const
{
    CheckHandle();
    // Nothing is queued here: the script runs before the call returns, or kScriptBusy comes back
    // at once. No callback is needed for that.
    return ImplementationOf<FmScriptImp>().PerformScriptNow(*this, control, script, parameter, nullptr, nullptr);
}

}  // namespace fmx
