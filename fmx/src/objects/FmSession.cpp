/*
 * Wraps the host's session, the way in to its databases, windows and scripts. GetCurrent gets the
 * session from the implementation and keeps it in a static, which ForgetCurrent empties when the
 * registry is destroyed. The operations on a session check its pointer and forward to the same
 * implementation. To run a script, the session first finds the database by its path and then
 * leaves the run to that database.
 */
#include "HandleCheck.h"
#include "fmx/EnumCallback.h"
#include "fmx/FilePath.h"
#include "fmx/FmClassImp.h"

namespace fmx {

namespace {
FmSession sCurrent;
FmSessionImp& Imp() { return ImplementationOf<FmSessionImp>(); }
}  // namespace

bool IsOpenDatabase(const FilePath& path) noexcept
{
    // The function is noexcept, so an exception that got out would end the program. An error
    // during the lookup therefore counts as not open.
    try {
        return !FmSession::GetCurrent().FindDatabaseByPath(path).IsNull();
    } catch (...) {
        return false;
    }
}

void FmSession::CheckHandle() const { CheckHostObject(fSession); }

FmSession FmSession::GetCurrent()
{
    // Only a session that is not null is kept for good; after a null answer the next call asks
    // again.
    if (sCurrent.IsNull())
        sCurrent = Imp().GetCurrent();
    return sCurrent;
}

void FmSession::ForgetCurrent() { sCurrent = FmSession(); }

bool FmSession::GetName(kstd::basic_buffer<char>& out) const
{
    CheckHandle();
    return Imp().GetName(*this, out);
}

FmDatabase FmSession::FindDatabase(const char* name, size_t length, bool withoutExtension) const
{
    CheckHandle();
    return Imp().FindDatabase(*this, name, length, withoutExtension);
}

FmDatabase FmSession::FindDatabaseByPath(const FilePath& path) const
{
    CheckHandle();
    return Imp().FindDatabaseByPath(*this, path);
}

bool FmSession::EnumDatabases(const EnumCallback<Database>& callback) const
{
    CheckHandle();
    return Imp().EnumDatabases(*this, callback);
}

FmWindow FmSession::FindWindow(const char* name, size_t length) const
{
    CheckHandle();
    return Imp().FindWindow(*this, name, length);
}

bool FmSession::EnumWindows(const EnumCallback<DbWindow>& callback) const
{
    CheckHandle();
    return Imp().EnumWindows(*this, callback);
}

FmDatabase FmSession::GetCallingDatabase() const
{
    CheckHandle();
    return Imp().GetCallingDatabase();
}

bool FmSession::IsIdle(bool checkModal) const
{
    CheckHandle();
    // With scripts idle but a modal window open, IsIdle(false) is true and IsIdle(true) is false.
    // The window is asked about only when the script test has passed.
    return Imp().IsScriptIdle(*this) && !(checkModal && Imp().IsModalWindowOpen());
}

bool FmSession::IsModalWindowOpen() const
{
    CheckHandle();
    return Imp().IsModalWindowOpen();
}

int FmSession::GetScriptParameter(Data& out) const
{
    CheckHandle();
    return Imp().GetScriptParameter(*this, out);
}

FmScript FmSession::GetRunningScript() const
{
    CheckHandle();
    return Imp().GetRunningScript(*this);
}

FmScript FmSession::GetActiveScript() const
{
    CheckHandle();
    return Imp().GetActiveScript(*this);
}

bool FmSession::IsScriptPaused() const
{
    CheckHandle();
    return Imp().IsScriptPaused(*this);
}

bool FmSession::GetDatabaseList(DatabaseList& list) const
{
    CheckHandle();
    // Old entries are dropped only after the handle check, so a null session throws without
    // touching the list.
    list.clear();
    BuildListEnumFunctor<Database> build(list);
    return EnumDatabases(EnumCallback<Database>(build));
}

bool FmSession::GetWindowList(WindowList& list) const
{
    CheckHandle();
    list.clear();
    BuildListEnumFunctor<DbWindow> build(list);
    return EnumWindows(EnumCallback<DbWindow>(build));
}

int FmSession::PerformScript(const FilePath& database, const char* script, uint8_t control,
                             const Data* parameter) const
{
    // The lookup also makes the handle check: a null session throws, while a database that is not
    // found gives kScriptNoDatabase.
    FmDatabase db = FindDatabaseByPath(database);
    if (db.IsNull())
        return kScriptNoDatabase;
    return db.PerformScript(script, control, parameter);
}

int FmSession::PerformScriptNow(const FilePath& database, const char* script, uint8_t control,
                                const Data* parameter) const
{
    FmDatabase db = FindDatabaseByPath(database);
    if (db.IsNull())
        return kScriptNoDatabase;
    // Unlike PerformScript, this cannot leave the script queued; a busy host is reported in the
    // status.
    return db.PerformScriptNow(script, control, parameter);
}

}  // namespace fmx
