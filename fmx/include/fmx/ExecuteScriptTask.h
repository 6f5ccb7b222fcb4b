// A script run queued for the host's idle calls: it keeps the database's path and the script's
// name, and runs once the session is idle, or is dropped when either is gone.
#pragma once

#include <cstdint>

#include <kstd/auto_buffer.h>

#include "fmx/FilePath.h"
#include "fmx/FmObjects.h"
#include "fmx/IdleTaskMgr.h"

namespace fmx {

class ExecuteScriptTask : public IdleTask {
public:
    // Copies the parameter by its native type; a host error of that copy is thrown as a long.
    ExecuteScriptTask(const FmDatabase& database, uint8_t control, const char* script, const Data* parameter,
                      ScriptCallback callback, void* context);
    ~ExecuteScriptTask() override;
    ExecuteScriptTask(const ExecuteScriptTask&) = delete;
    ExecuteScriptTask& operator=(const ExecuteScriptTask&) = delete;

    bool Run() override;

    const FilePath& DatabasePath() const { return fDatabase; }
    const char* ScriptName() const { return fScript.data(); }

private:
    uint8_t fControl;
    FilePath fDatabase;
    kstd::auto_buffer<char, 101> fScript;  // the name's bytes and a NUL
    Data* fParameter = nullptr;            // null when none was given
    ScriptCallback fCallback;
    void* fContext;
};

}  // namespace fmx
