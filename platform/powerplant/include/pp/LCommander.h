// Commanders form a chain from the target (the commander that takes keys and commands first) up
// through their super-commanders to the application. A command or key that a commander does not
// handle goes to its super-commander.
#pragma once

#include "pp/PP_Types.h"

#include <string>
#include <vector>

// A key press as the framework sees it: the Mac character code and the modifier keys.
struct SKeyEvent {
    UInt16 charCode = 0;
    bool shift = false;
    bool option = false;
    bool command = false;
};

// Key codes of the keys that have no printable character.
enum : UInt16 {
    char_Home = 1,
    char_Enter = 3,
    char_End = 4,
    char_Backspace = 8,
    char_Tab = 9,
    char_PageUp = 11,
    char_PageDown = 12,
    char_Return = 13,
    char_Escape = 27,
    char_LeftArrow = 28,
    char_RightArrow = 29,
    char_UpArrow = 30,
    char_DownArrow = 31,
    char_FwdDelete = 127,
};

// What FindCommandStatus answers about one command.
struct SCommandStatus {
    Boolean enabled = false;
    Boolean usesMark = false;
    UInt16 mark = 0;
    std::string name;  // a new item text, or empty to keep the current one
};

class LCommander {
public:
    explicit LCommander(LCommander* super = nullptr);
    LCommander(const LCommander&) = delete;
    LCommander& operator=(const LCommander&) = delete;
    virtual ~LCommander();  // hands the target to the super-commander when it was on duty

    LCommander* GetSuperCommander() const { return mSuperCommander; }
    void SetSuperCommander(LCommander* super);
    const std::vector<LCommander*>& GetSubCommanders() const { return mSubCommanders; }

    // The sub-commander that becomes the target when this one is made the target.
    void SetLatentSub(LCommander* sub) { mLatentSub = sub; }
    LCommander* GetLatentSub() const { return mLatentSub; }

    static LCommander* GetTarget() { return sTarget; }
    // Makes the commander (or its latent sub-commander, followed down) the target; false when
    // the commander refuses.
    static bool SwitchTarget(LCommander* target);
    bool IsTarget() const { return sTarget == this; }
    // On duty: the target or one of its super-commanders.
    bool IsOnDuty() const;

    // Carries out the command; answers false when nobody in the chain handles it.
    virtual Boolean ObeyCommand(CommandT command, void* ioParam);
    virtual void FindCommandStatus(CommandT command, SCommandStatus& status);
    virtual Boolean HandleKeyPress(const SKeyEvent& key);
    // May the commander become the target; the base answers true.
    virtual Boolean AllowBeTarget(LCommander* newTarget) { return true; }

    // Entry points of the application: from the target up the chain.
    static Boolean ProcessCommand(CommandT command, void* ioParam = nullptr);
    static SCommandStatus ProcessCommandStatus(CommandT command);
    static Boolean ProcessKeyPress(const SKeyEvent& key);

    // The request to recompute the status of menu items and buttons, honoured by the
    // update-status pass the next time the application is idle.
    static void SetUpdateCommandStatus(bool update) { sUpdateCommandStatus = update; }
    static bool GetUpdateCommandStatus() { return sUpdateCommandStatus; }

protected:
    virtual void BeTarget() {}
    virtual void DontBeTarget() {}

private:
    void AddSubCommander(LCommander* sub);
    void RemoveSubCommander(LCommander* sub);

    LCommander* mSuperCommander = nullptr;
    LCommander* mLatentSub = nullptr;
    std::vector<LCommander*> mSubCommanders;

    static inline LCommander* sTarget = nullptr;
    static inline bool sUpdateCommandStatus = false;
};
