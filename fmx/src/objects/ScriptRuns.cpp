// Running a database's script at once when the host allows it, or queuing it for the idle calls.
#include <cstring>
#include <memory>
#include <new>

#include "corvid/HostCallRecord.h"
#include "fmx/ExecuteScriptTask.h"
#include "fmx/FMX.h"
#include "fmx/FmClassImp.h"
#include "fmx/Plugin.h"

namespace fmx {

namespace {

// Only the innermost host call counts: a call of another kind made within an idle call gives
// false.
bool InsideIdleCall()
{
    const __Corvid__::HostCallRecord* record = __Corvid__::HostCallRecord::Innermost();
    return record && record->kind == __Corvid__::HostCallRecord::kHostCall && record->code == kCallIdle;
}

// Runs a found script between the two callback phases.
int PerformFound(const FmScript& script, uint8_t control, const Data* parameter, ScriptCallback callback,
                 void* context)
{
    // The callback gets 0 before the run and 1 after it. If Perform throws, the second call does
    // not come.
    if (callback)
        callback(0, context);
    int status = script.Perform(control, parameter);
    if (callback)
        callback(1, context);
    return status;
}

}  // namespace

int FmScriptImp::PerformScriptNow(const FmDatabase& db, uint8_t control, const char* name, const Data* parameter,
                                  ScriptCallback callback, void* context)
{
    // The idle test comes before the lookup, so a wrong name on a busy host gives kScriptBusy, not
    // kScriptNotFound.
    if (!FmSession::GetCurrent().IsIdle(true))
        return kScriptBusy;
    FmScript script = db.FindScript(name);
    if (script.IsNull())
        return kScriptNotFound;
    return PerformFound(script, control, parameter, callback, context);
}

int FmScriptImp::PerformScript(const FmDatabase& db, uint8_t control, const char* name, const Data* parameter,
                               ScriptCallback callback, void* context)
{
    // Within an idle call the script is tried at once, and only kScriptBusy goes on to the queue.
    // Otherwise it is queued, but the name is looked up first so that a wrong one is reported now.
    if (InsideIdleCall()) {
        int status = PerformScriptNow(db, control, name, parameter, callback, context);
        if (status != kScriptBusy)
            return status;
    } else if (db.FindScript(name).IsNull()) {
        return kScriptNotFound;
    }
    std::unique_ptr<ExecuteScriptTask> task;
    try {
        task = std::make_unique<ExecuteScriptTask>(db, control, name, parameter, callback, context);
    } catch (const std::bad_alloc&) {
        return kScriptRefused;
    } catch (long code) {
        // The task's constructor throws the code of a failed parameter copy as a long; it becomes
        // the status.
        return int(code);
    } catch (...) {
        return kScriptHostError;
    }
    // The list owns the task only after true; a refused one is still deleted by the unique_ptr.
    if (!IdleTaskMgr::GetInstance().AddTask(task.get()))
        return kScriptRefused;
    task.release();
    return kScriptOK;
}

ExecuteScriptTask::ExecuteScriptTask(const FmDatabase& database, uint8_t control, const char* script,
                                     const Data* parameter, ScriptCallback callback, void* context)
    : fControl(control), fCallback(callback), fContext(context)
{
    // The path and name are kept, not handles, because the database may be closed before the task
    // runs.
    database.GetFilePath(fDatabase);
    size_t length = script ? std::strlen(script) : 0;
    fScript.assign(script, length);
    // The terminator lets Run pass data() as a C string.
    fScript.append('\0');
    if (parameter && !parameter->IsEmpty()) {
        // The copy stays in a local owner until it has succeeded, since a constructor that throws
        // gets no destructor call to delete fParameter.
        std::unique_ptr<Data> copy(Data::New());
        if (int32_t error = CopyDataByType(*parameter, *copy))
            throw long(error);
        fParameter = copy.release();
    }
}

ExecuteScriptTask::~ExecuteScriptTask() { delete fParameter; }

bool ExecuteScriptTask::Run()
{
    FmSession session = FmSession::GetCurrent();
    // False keeps the task in the list for the next pass.
    if (!session.IsIdle(true))
        return false;
    FmDatabase db = session.FindDatabaseByPath(fDatabase);
    // A database closed since the queuing ends the task without a callback, and so does a missing
    // script below.
    if (db.IsNull())
        return true;
    FmScript script = db.FindScript(fScript.data());
    if (script.IsNull())
        return true;
    PerformFound(script, fControl, fParameter, fCallback, fContext);
    return true;
}

}  // namespace fmx
