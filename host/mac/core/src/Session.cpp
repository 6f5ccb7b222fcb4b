/*
 * Finds scripts and layouts in a database and runs scripts as a stack of frames. A run requested
 * while steps are executing is queued, and the outermost RunSteps starts the queue once stepping
 * has ended. A pause leaves its frame on the stack until Resume continues it. The state callback
 * fires as frames start, pause, resume and end.
 */
#include "host/Session.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// Folds case byte by byte with tolower, so in the C locale only ASCII letters match across case.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

}  // namespace

Script* Database::FindScript(const std::string& n)
{
    for (auto& s : scripts)
        if (SameText(s.name, n))
            return &s;
    return nullptr;
}

Layout* Database::FindLayout(const std::string& n)
{
    for (auto& l : layouts)
        if (SameText(l.name, n))
            return &l;
    return nullptr;
}

// The index is filled lazily: each call adds only the members appended since the last one, from
// reach onward. With duplicate ids emplace keeps the first position. The id is compared again
// because a position may be out of date.
template <class Member>
Member* Database::ById(std::deque<Member>& members, MemberIndex& index, uint16_t id)
{
    if (index.reach > members.size())
        index = MemberIndex();  // only a wholesale replacement shrinks the list
    for (; index.reach < members.size(); ++index.reach)
        index.positions.emplace(members[index.reach].id, index.reach);
    auto found = index.positions.find(id);
    if (found == index.positions.end() || members[found->second].id != id)
        return nullptr;
    return &members[found->second];
}

// Id 0 means no script and skips the index.
Script* Database::ScriptById(uint16_t id) { return id ? ById(scripts, scriptIndex_, id) : nullptr; }

Layout* Database::LayoutById(uint16_t id) { return id ? ById(layouts, layoutIndex_, id) : nullptr; }

// An injected result for the script's name is returned without running anything. Otherwise the
// answer is kScriptOK even when the script is only queued, so it does not tell that the steps have
// run.
uint16_t ScriptRunner::Run(Database& db, Script& script, const std::string& parameter, uint8_t control)
{
    auto injected = injected_.find(script.name);
    if (injected != injected_.end())
        return injected->second;
    ScriptFrame frame{&db, &script, parameter, control};
    if (stepping_ > 0) {
        queued_.push_back(frame);
        host_.ScriptEvent(frame, "queue");
        return kScriptOK;
    }
    Start(frame);
    return kScriptOK;
}

void ScriptRunner::Start(const ScriptFrame& frame)
{
    frames_.push_back(frame);
    if (onStateChange)
        onStateChange();
    RunSteps();
}

// Runs the queued starts in order, from the outermost RunSteps only, so a script that queues
// itself loops here instead of nesting deeper.
void ScriptRunner::RunQueued()
{
    // Start below comes back here through RunSteps; the flag makes that inner call return, leaving
    // the rest to this loop.
    if (runningQueue_ || queued_.empty())
        return;
    runningQueue_ = true;
    size_t runs = 0;
    while (!queued_.empty()) {
        // Exactly kMaxQueuedRuns starts are allowed. The next one empties the whole queue, but
        // only its front entry is reported.
        if (++runs > kMaxQueuedRuns) {
            host_.ScriptEvent(queued_.front(), "drop queued");
            queued_.clear();
            break;
        }
        // Copied because pop_front destroys the queued entry.
        ScriptFrame next = queued_.front();
        queued_.pop_front();
        Start(next);
    }
    runningQueue_ = false;
}

bool ScriptRunner::Resume()
{
    if (!IsPaused())
        return false;
    frames_.back().paused = false;
    host_.ScriptEvent(frames_.back(), "resume");
    if (onStateChange)
        onStateChange();
    RunSteps();
    return true;
}

void ScriptRunner::HaltIn(const Database& db)
{
    auto inDb = [&](const ScriptFrame& f) { return f.database == &db; };
    // One running or paused frame in the database is enough to halt the runner as a whole, not
    // just that database's frames.
    if (std::none_of(frames_.begin(), frames_.end(), inDb)) {
        // Only starts queued in the database go; the running scripts go on.
        queued_.erase(std::remove_if(queued_.begin(), queued_.end(), inDb), queued_.end());
        return;
    }
    Halt();
    if (onStateChange)
        onStateChange();
}

void ScriptRunner::RunSteps()
{
    // Counts nesting through a guard, so stepping_ goes down again even if a step throws. The
    // inner block ends its life before the zero test below, which would otherwise not succeed.
    struct Stepping {
        ScriptRunner& runner;
        explicit Stepping(ScriptRunner& r) : runner(r) { ++runner.stepping_; }
        ~Stepping() { --runner.stepping_; }
    };
    {
        Stepping stepping(*this);
        StepUntilStopped();
    }
    if (stepping_ == 0)
        RunQueued();
}

void ScriptRunner::StepUntilStopped()
{
    // Runs until the frame on top at entry is gone, so paused frames beneath it stay untouched:
    // entered with two frames, it stops when one is left. The empty test covers a halt that
    // cleared the stack before or during stepping.
    size_t depth = frames_.size();
    while (frames_.size() >= depth && !frames_.empty()) {
        ScriptFrame& frame = frames_.back();
        if (frame.paused)
            return;
        if (frame.next >= frame.script->steps.size()) {
            host_.ScriptEvent(frame, "end");
            frames_.pop_back();
            if (onStateChange)
                onStateChange();
            continue;
        }
        // The step is copied and next advanced before it executes, so a resumed script continues
        // after its pause step rather than pausing again.
        const ScriptStep step = frame.script->steps[frame.next++];
        switch (step.kind) {
        case ScriptStep::kLog:
            host_.StepLog(frame, step.text);
            break;
        case ScriptStep::kPause:
            frame.paused = true;
            host_.ScriptEvent(frame, "pause");
            if (onStateChange)
                onStateChange();
            return;
        case ScriptStep::kCalc:
            host_.StepCalc(frame, step.text);
            break;
        }
    }
}

}  // namespace host
