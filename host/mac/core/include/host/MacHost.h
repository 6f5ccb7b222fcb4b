// The simulated Mac host: loads one plug-in bundle, plays the host's side of the call block and
// its callbacks, keeps the registered functions, the documents and the script run-time, and logs
// every effect the plug-in has.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "fmx/FMX.h"
#include "fmx/host/FMXHost.h"
#include "host/CallBlock.h"
#include "host/Calculation.h"
#include "host/EffectLog.h"
#include "host/FunctionRegistry.h"
#include "host/Session.h"

namespace host {

// Who the host says it is on the init call.
struct HostIdentity {
    int16_t extnVersion = 56;
    std::string versionText = "Pro 12.0v2";  // the last character is the host's version digit
    uint8_t appType = 1;                     // 0 runtime, 1 Pro, 2 Advanced; 4 web publishing
};

class MacHost : public fmx::host::ExprEnvHost, public CalcHost, public StepHost {
public:
    // `callbacks` are the 12 host callback words of the call block; each must lie below 4 GB.
    MacHost(const HostIdentity& identity, const uint32_t (&callbacks)[kHostCallbackCount]);
    ~MacHost() override;
    MacHost(const MacHost&) = delete;
    MacHost& operator=(const MacHost&) = delete;

    // The host of this process (the last one made), or null.
    static MacHost* Current();

    EffectLog& Log() { return log_; }
    const HostIdentity& Identity() const { return identity_; }

    // Plug-in calls ---------------------------------------------------------------------------
    // Loads <Name>.fmplugin/Contents/MacOS/<Name> and finds its entry; false with a reason.
    bool LoadPlugin(const std::string& bundlePath, std::string& error);
    bool PluginLoaded() const { return entry_ != nullptr; }
    // The bundle word handed over at offset 20 (set by whoever creates the bundle object).
    void SetBundleWord(uint32_t word) { bundleWord_ = word; }
    uint32_t BundleWord() const { return bundleWord_; }
    // The plug-in's resource file handed over at offset 2 (0: none of its own).
    void SetResourceRef(int16_t refNum) { resourceRef_ = refNum; }
    int16_t ResourceRef() const { return resourceRef_; }
    // Sends the init call; answers what the plug-in left in the answer field.
    int32_t Init();
    void Idle();
    // Sends a string request; the units the plug-in wrote (up to the first 0 or the capacity).
    std::u16string RequestString(uint8_t id, uint32_t capacity);
    // Sends an old-style external call with one parameter text; answers the result text.
    std::string CallOld(int16_t index, const std::string& parameter);
    void Shutdown();
    // Sends a block as it is (after filling the callback table), then handles the events the
    // plug-in posted to the host's own process.
    void Send(ExternCallBlock& block);
    // Only the plug-in's entry, without handling what it posted (for measuring the plug-in alone).
    void CallEntry(ExternCallBlock& block);
    // Handles the Apple events waiting for the host's process (as its event loop does).
    void PumpEvents();
    bool Accepted() const { return accepted_; }

    // Calculations ------------------------------------------------------------------------------
    // Evaluates a calculation in the context of a database (null: the current one).
    fmx::errcode EvaluateText(const std::string& calculation, std::string& result, Database* db = nullptr);
    const FunctionRegistry& Functions() const { return functions_; }

    // Documents and scripts ---------------------------------------------------------------------
    Database& OpenDatabase(const std::string& name, const std::string& folder = "/Macintosh HD/Solutions/");
    // The open database of that file name, from that folder when one is given.
    Database* FindDatabase(const std::string& name, const std::string& folder = "");
    std::list<Database>& Databases() { return databases_; }
    void CloseDatabase(const std::string& name);
    Script& AddScript(Database& db, const std::string& name, std::vector<ScriptStep> steps = {});
    Layout& AddLayout(Database& db, const std::string& name, bool hidden = false);
    // The database calculations and callbacks see: the calling one during a call, else the front one.
    Database* CurrentDatabase();
    void SetFrontDatabase(Database* db) { front_ = db; }
    ScriptRunner& Runner() { return runner_; }
    // Runs a script as the host does for a plug-in; answers the host's error index.
    uint16_t PerformScript(Database& db, Script& script, const std::string& parameter, uint8_t control);

    // Host callbacks (reached through the callback table) --------------------------------------
    int16_t FillCurrentEnv(fmx::ExprEnv* env);
    int16_t StartScript(const fmx::Text* file, const fmx::Text* script, uint8_t control, const fmx::Data* parameter);

    // fmx::host::ExprEnvHost
    fmx::errcode RegisterFunction(uint32_t pluginId, int16_t functionId, const std::u16string& name,
                                  const std::u16string& prototype, int16_t minArgs, int16_t maxArgs, uint32_t flags,
                                  fmx::ExtPluginType callback) override;
    fmx::errcode UnregisterFunction(uint32_t pluginId, int16_t functionId) override;
    fmx::errcode Evaluate(const fmx::host::ExprEnvRecord& env, const std::u16string& expression,
                          fmx::Data& result) override;

    // CalcHost
    fmx::errcode GetValue(const std::u16string& selector, fmx::Data& result) override;
    fmx::errcode CallFunction(const std::u16string& name, const fmx::DataVect& params, fmx::Data& result) override;

    // StepHost
    void StepLog(const ScriptFrame& frame, const std::string& text) override;
    void StepCalc(const ScriptFrame& frame, const std::string& calculation) override;
    void ScriptEvent(const ScriptFrame& frame, const char* event) override;

    // Hooks for the host's object model (set by the profile layer).
    std::function<void(Database&)> onDatabaseOpened;
    std::function<void(Database&)> onDatabaseClosing;
    std::function<void(Database&, Layout&)> onLayoutAdded;
    std::function<void(Database&, Script&)> onScriptAdded;
    std::function<void()> onRunnerChanged;
    // Called after every call the plug-in answered, to notice what it changed.
    std::function<void()> onAfterCall;

private:
    Database* DatabaseOfWord(uint32_t fileUser);

    HostIdentity identity_;
    uint32_t callbacks_[kHostCallbackCount];
    EffectLog log_;
    FunctionRegistry functions_;
    std::list<Database> databases_;  // a list: closing one leaves the others where they are
    Database* front_ = nullptr;
    std::vector<Database*> callingStack_;
    ScriptRunner runner_{*this};
    ExternCallProc entry_ = nullptr;
    uint32_t bundleWord_ = 0;
    int16_t resourceRef_ = 0;
    uint16_t* versionText_ = nullptr;  // low memory, lives with the host
    bool accepted_ = false;
    uint16_t nextId_ = 1;
};

}  // namespace host
