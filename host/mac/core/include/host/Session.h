// The host's documents: open databases with their layouts and scripts, and the script run-time
// that runs a script's steps until it ends or pauses.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fmx/FMX.h"

namespace host {

struct ScriptStep {
    enum Kind { kLog, kPause, kCalc };
    Kind kind;
    std::string text;  // log text or calculation
};

struct Script {
    std::string name;
    std::vector<ScriptStep> steps;
    uint16_t id = 0;         // catalog key
    uint32_t hostObject = 0; // the host's script object (a word)
    bool folder = false;     // a folder of the catalog: counted, without a key
};

struct Layout {
    std::string name;
    bool hidden = false;
    uint16_t id = 0;
    uint32_t hostObject = 0;
    bool folder = false;  // a folder of the catalog: counted, without a key
};

struct Database {
    std::string name;          // file name with extension
    std::string folder;        // host path folder, "/Volume/Folder/"
    std::deque<Layout> layouts;
    std::deque<Script> scripts;
    uint32_t fileUser = 0;      // the host's file-user object (a word)

    Script* FindScript(const std::string& name);
    Layout* FindLayout(const std::string& name);
};

// One script being run.
struct ScriptFrame {
    Database* database;
    Script* script;
    std::string parameter;
    uint8_t control;
    size_t next = 0;
    bool paused = false;
};

// What running steps needs from the host.
class StepHost {
public:
    virtual ~StepHost() = default;
    virtual void StepLog(const ScriptFrame& frame, const std::string& text) = 0;
    virtual void StepCalc(const ScriptFrame& frame, const std::string& calculation) = 0;
    // "pause", "resume" or "end" of a script.
    virtual void ScriptEvent(const ScriptFrame& frame, const char* event) = 0;
};

enum ScriptError : uint16_t {
    kScriptOK = 0,
    kScriptMissing = 104,  // the script does not exist (any more)
};

class ScriptRunner {
public:
    explicit ScriptRunner(StepHost& host) : host_(host) {}

    // Starts a script and runs it until it ends or pauses; answers its error index. An error
    // injected for the script's name is answered instead, without running it.
    uint16_t Run(Database& db, Script& script, const std::string& parameter, uint8_t control);
    // Continues the paused script; false when none is paused.
    bool Resume();
    // Drops every frame (the user halted the scripts).
    void Halt() { frames_.clear(); }
    // Halts the scripts when one of them runs in the database (it is being closed).
    void HaltIn(const Database& db);

    bool IsActive() const { return !frames_.empty(); }
    bool IsPaused() const { return !frames_.empty() && frames_.back().paused; }
    const ScriptFrame* Active() const { return frames_.empty() ? nullptr : &frames_.back(); }
    void InjectError(const std::string& scriptName, uint16_t error) { injected_[scriptName] = error; }
    // Called after each change of the running or paused state.
    std::function<void()> onStateChange;

private:
    void RunSteps();

    StepHost& host_;
    std::vector<ScriptFrame> frames_;
    std::map<std::string, uint16_t> injected_;
};

}  // namespace host
