#include "host/Session.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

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

uint16_t ScriptRunner::Run(Database& db, Script& script, const std::string& parameter, uint8_t control)
{
    auto injected = injected_.find(script.name);
    if (injected != injected_.end())
        return injected->second;
    frames_.push_back(ScriptFrame{&db, &script, parameter, control});
    if (onStateChange)
        onStateChange();
    RunSteps();
    return kScriptOK;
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
    bool uses = std::any_of(frames_.begin(), frames_.end(), [&](const ScriptFrame& f) { return f.database == &db; });
    if (!uses)
        return;
    frames_.clear();
    if (onStateChange)
        onStateChange();
}

void ScriptRunner::RunSteps()
{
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
