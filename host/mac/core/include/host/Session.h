// The host's documents: open databases with their layouts and scripts, and the script run-time
// that runs a script's steps until it ends or pauses.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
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
    // By catalog key, through an index of positions that takes in members added since the last
    // lookup (members are only ever appended).
    Script* ScriptById(uint16_t id);
    Layout* LayoutById(uint16_t id);

private:
    struct MemberIndex {
        std::unordered_map<uint16_t, size_t> positions;  // catalog key -> place in the list
        size_t reach = 0;                                // members taken in so far
    };
    template <class Member>
    static Member* ById(std::deque<Member>& members, MemberIndex& index, uint16_t id);

    MemberIndex scriptIndex_, layoutIndex_;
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
    // injected for the script's name is answered instead, without running it. A start made while
    // steps run (from a calculation) is queued, as the host does, and runs once they stop.
    uint16_t Run(Database& db, Script& script, const std::string& parameter, uint8_t control);
    // Continues the paused script; false when none is paused.
    bool Resume();
    // Drops every frame (the user halted the scripts).
    void Halt()
    {
        frames_.clear();
        queued_.clear();
    }
    // Halts the scripts when one of them runs in the database (it is being closed).
    void HaltIn(const Database& db);

    bool IsActive() const { return !frames_.empty(); }
    size_t QueuedCount() const { return queued_.size(); }
    // Queued starts run in one go after the steps stop; a script that keeps queueing starts is
    // cut off after this many, so a scenario cannot loop for ever.
    static constexpr size_t kMaxQueuedRuns = 1000;
    bool IsPaused() const { return !frames_.empty() && frames_.back().paused; }
    const ScriptFrame* Active() const { return frames_.empty() ? nullptr : &frames_.back(); }
    void InjectError(const std::string& scriptName, uint16_t error) { injected_[scriptName] = error; }
    // Called after each change of the running or paused state.
    std::function<void()> onStateChange;

private:
    void Start(const ScriptFrame& frame);
    void RunSteps();
    void StepUntilStopped();
    void RunQueued();

    StepHost& host_;
    std::vector<ScriptFrame> frames_;
    std::deque<ScriptFrame> queued_;
    int stepping_ = 0;       // RunSteps calls in progress
    bool runningQueue_ = false;
    std::map<std::string, uint16_t> injected_;
};

}  // namespace host
