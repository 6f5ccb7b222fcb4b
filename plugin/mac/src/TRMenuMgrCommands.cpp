// Chosen custom items on the Mac: host commands carried out by the host's own items, scripts that
// cannot be found named in an alert.
#include "FMNameTables.h"
#include "TRHostCommands.h"
#include "TRHostState.h"
#include "TRMacMenus.h"
#include "TRMenuMgr.h"
#include "fmx/AppShim.h"

namespace {

constexpr int32_t kFirstHelpCommand = 134;
constexpr int32_t kLastHelpCommand = 152;
constexpr int32_t kAboutCommand = 140;

bool IsHelpCommand(int32_t command)
{
    return command >= kFirstHelpCommand && command <= kLastHelpCommand && command != kAboutCommand;
}

// The list entry's offset goes to the path's last index.
void AddListIndex(int32_t path[4], uint16_t listIndex)
{
    int last = 3;
    while (last > 0 && path[last] == 0)
        --last;
    if (path[last] > 0)
        path[last] += listIndex;
}

}  // namespace

bool TRMenuMgr::RunFMCommand(int32_t commandID, const std::string* userString, uint16_t listIndex)
{
    if (userString)
        lastItemString_ = *userString;
    if (uint32_t(commandID) == kFMCommandQuit) {
        // The quit command runs a bar's quit script or lets the host quit: nothing more may follow,
        // or the host would quit past the script.
        HICommand quit{0, kHICommandQuit, {nullptr, 0}};
        ProcessHICommand(&quit);
        return true;
    }
    int32_t path[4];
    if (!DefaultCommandPath(commandID, path))
        return false;
    AddListIndex(path, listIndex);
    if (IsApplMenuCommand(commandID))
        return fmx::ShimRunFMMenuItem(GetApplMenuItemIndex(commandID)) != 0;
    if (IsHelpCommand(commandID))
        return hooks_.openHelp && hooks_.openHelp(commandID);
    std::unique_ptr<TRFileMakerMenu> temporary;
    TRFileMakerMenu* host = CapturedBar();
    if (!host) {
        temporary = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
        host = temporary.get();
    }
    return host && TRPerformFMMenuItem(host->GetRoot(), temporary ? nullptr : host->GetAppItems(),
                                       host->GetSubmenus(), path);
}

void TRMenuMgr::ShowScriptNotFoundAlert(const std::string& scriptName) { TRShowScriptNotFoundAlert(scriptName); }
