// The host's event loop and its standard handling of what no handler took: key equivalents of
// the root menu, its own commands (Quit, Hide, Preferences, the commands of its bar's items),
// and the log of the alerts that were shown.
#include <string>

#include "host/SimulatedHost.h"
#include "mac/Alerts.h"
#include "mac/CarbonEvents.h"
#include "mac/Menus.h"
#include "mac/testing/Alerts.h"
#include "mac/testing/AppleEvents.h"
#include "mac/testing/CarbonEvents.h"

namespace host {
namespace {

std::string FourChar(UInt32 code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char(code >> shift);
    return "'" + text + "'";
}

const char* AlertTypeName(AlertType type)
{
    static const char* const names[] = {"stop", "note", "caution", "plain"};
    return type >= 0 && type < 4 ? names[type] : "?";
}

// Bounds the loop: a plug-in that keeps posting must not hang the host.
constexpr int kMaxRounds = 1000;

}  // namespace

void SimulatedHost::RunEventLoop()
{
    if (inEventLoop_)
        return;  // an event handler made a plug-in call: the outer loop goes on afterwards
    DispatchEvents();
    NoticeMenuBar();
    NoticeAlerts();
}

void SimulatedHost::DispatchEvents()
{
    if (inEventLoop_)
        return;
    inEventLoop_ = true;
    for (int round = 0; round < kMaxRounds; ++round) {
        int carbon = mac::testing::PumpEvents();
        int apple = mac::testing::DispatchPendingAppleEvents();
        if (carbon == 0 && apple == 0)
            break;
    }
    inEventLoop_ = false;
}

void SimulatedHost::NoticeAlerts()
{
    const auto& shown = mac::testing::ShownAlerts();
    for (; alertsSeen_ < shown.size(); ++alertsSeen_) {
        const auto& a = shown[alertsSeen_];
        std::string line = std::string(AlertTypeName(a.type)) + " \"" + a.title + "\" \"" + a.error + "\"";
        if (!a.explanation.empty())
            line += " \"" + a.explanation + "\"";
        for (const auto& button : a.buttons)
            line += " [" + button + "]";
        host_->Log().Add("alert", line);
    }
}

void SimulatedHost::EnableHostCommandItems(MenuRef menu)
{
    for (UInt32 i = 1; i <= CountMenuItems(menu); ++i) {
        MenuCommand command = 0;
        if (GetMenuItemCommandID(menu, i, &command) != noErr || command >= 0x10000 || CommandName(command).empty())
            continue;
        if (objects_->CommandEnabled(command))
            EnableMenuItem(menu, i);
        else
            DisableMenuItem(menu, i);
    }
}

void SimulatedHost::InstallStandardHandling()
{
    mac::testing::SetDefaultEventHandler([this](EventRef event, EventTargetRef) -> OSStatus {
        UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
        if (eventClass == kEventClassMenu && kind == kEventMenuBeginTracking) {
            // A menu begins to open: the host's lists are brought up to date before any menu
            // populates, so that a plug-in copying them finds them current.
            FillMenuBarLists();
            return noErr;
        }
        if (eventClass == kEventClassMenu && kind == kEventMenuEnableItems) {
            // The host's own rules for the items of its commands, in whichever menu asks.
            MenuRef menu = nullptr;
            if (GetEventParameter(event, kEventParamDirectObject, typeMenuRef, nullptr, sizeof menu, nullptr, &menu) !=
                    noErr ||
                !menu)
                return eventNotHandledErr;
            EnableHostCommandItems(menu);
            return noErr;
        }
        if (eventClass == kEventClassKeyboard && kind == kEventRawKeyDown) {
            // The key equivalents of the root menu: a match processes the item's command.
            MenuRef menu = nullptr;
            MenuItemIndex item = 0;
            return IsMenuKeyEvent(nullptr, event, 0, &menu, &item) ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
        }
        if (eventClass != kEventClassCommand || kind != kEventCommandProcess)
            return eventNotHandledErr;
        HICommand command{};
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                              &command) != noErr)
            return eventNotHandledErr;
        switch (command.commandID) {
        case kHICommandQuit:
            host_->Log().Add("host", "quit");
            return noErr;
        case kHICommandHide:
        case kHICommandHideOthers:
        case kHICommandPreferences:
        case kHICommandMinimizeWindow:
        case kHICommandAbout:
        case 'shal':
            host_->Log().Add("host", "command " + FourChar(command.commandID));
            return noErr;
        default:
            break;
        }
        // Items of the host's own bar carry their host command id.
        std::string name = command.commandID < 0x10000 ? CommandName(command.commandID) : "";
        if (name.empty())
            return eventNotHandledErr;
        host_->Log().Add("host", "command " + name);
        return noErr;
    });
}

}  // namespace host
