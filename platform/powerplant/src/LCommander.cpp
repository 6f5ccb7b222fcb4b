/*
 * Passes commands, status queries and key presses up a chain of commanders. The Process methods
 * start at the shared sTarget, and the default handlers here hand each request to mSuperCommander
 * until the top of the chain answers that nobody took it. SwitchTarget moves sTarget and records
 * in mLatentSub the way down to it. A commander that is destroyed while on duty leaves the target
 * to its super-commander.
 */
#include "pp/LCommander.h"

#include <algorithm>

LCommander::LCommander(LCommander* super)
{
    SetSuperCommander(super);
}

LCommander::~LCommander()
{
    // Asked before the sub-commanders are let go: the target may be one of them.
    if (IsOnDuty())
        sTarget = mSuperCommander;
    // Sub-commanders outlive nothing of ours: they lose their super-commander.
    for (LCommander* sub : std::vector<LCommander*>(mSubCommanders))
        sub->mSuperCommander = nullptr;
    if (mSuperCommander != nullptr) {
        if (mSuperCommander->mLatentSub == this)
            mSuperCommander->mLatentSub = nullptr;
        mSuperCommander->RemoveSubCommander(this);
    }
}

void LCommander::SetSuperCommander(LCommander* super)
{
    if (mSuperCommander != nullptr)
        mSuperCommander->RemoveSubCommander(this);
    mSuperCommander = super;
    if (super != nullptr)
        super->AddSubCommander(this);
}

void LCommander::AddSubCommander(LCommander* sub)
{
    mSubCommanders.push_back(sub);
}

void LCommander::RemoveSubCommander(LCommander* sub)
{
    mSubCommanders.erase(std::remove(mSubCommanders.begin(), mSubCommanders.end(), sub), mSubCommanders.end());
}

// On duty are the target itself and the commanders above it, so the walk starts at sTarget and
// goes up, not down from this one.
bool LCommander::IsOnDuty() const
{
    for (const LCommander* c = sTarget; c != nullptr; c = c->mSuperCommander)
        if (c == this)
            return true;
    return false;
}

bool LCommander::SwitchTarget(LCommander* target)
{
    // Switching to a window whose mLatentSub is a text field makes the field the target, and so on
    // down to a commander that remembers no sub.
    while (target != nullptr && target->mLatentSub != nullptr)
        target = target->mLatentSub;
    if (target == sTarget)
        return true;
    // Asked before anything changes, so a refusal leaves the old target and the remembered paths
    // as they were.
    if (target != nullptr && !target->AllowBeTarget(target))
        return false;
    LCommander* old = sTarget;
    // Set before DontBeTarget and BeTarget are called, so both already find the new target in
    // place.
    sTarget = target;
    // What commands do depends on the target chain: menus and buttons are due a status update.
    SetUpdateCommandStatus(true);
    if (old != nullptr)
        old->DontBeTarget();
    if (target != nullptr) {
        // The chain above remembers the way down to the new target.
        for (LCommander* c = target; c->mSuperCommander != nullptr; c = c->mSuperCommander)
            c->mSuperCommander->mLatentSub = c;
        target->BeTarget();
    }
    return true;
}

Boolean LCommander::ObeyCommand(CommandT command, void* ioParam)
{
    return mSuperCommander != nullptr ? mSuperCommander->ObeyCommand(command, ioParam) : false;
}

void LCommander::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    if (mSuperCommander != nullptr)
        mSuperCommander->FindCommandStatus(command, status);
    else
        status.enabled = false;
}

Boolean LCommander::HandleKeyPress(const SKeyEvent& key)
{
    return mSuperCommander != nullptr ? mSuperCommander->HandleKeyPress(key) : false;
}

Boolean LCommander::ProcessCommand(CommandT command, void* ioParam)
{
    return sTarget != nullptr ? sTarget->ObeyCommand(command, ioParam) : false;
}

SCommandStatus LCommander::ProcessCommandStatus(CommandT command)
{
    SCommandStatus status;
    // Without a target the status keeps the values SCommandStatus starts with.
    if (sTarget != nullptr)
        sTarget->FindCommandStatus(command, status);
    return status;
}

Boolean LCommander::ProcessKeyPress(const SKeyEvent& key)
{
    return sTarget != nullptr ? sTarget->HandleKeyPress(key) : false;
}
