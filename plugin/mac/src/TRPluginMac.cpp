// The plug-in object's Mac side: host versions 50 to 56, the Carbon menu manager, the Apple-event
// service, the Carbon event handlers and, from version 55, the AppKit application-menu hook.
#include "TRPluginPlatform.h"

#include "TRGrabber.h"
#include "TRHelp.h"
#include "TRHostFrontWindow.h"
#include "TRMenuHandlers.h"
#include "TRMenuMgr.h"
#include "TRPlugin.h"
#include "TRWindowSecurity.h"
#include "fmx/AppShim.h"
#include "fmx/Plugin.h"
#include "mac/CarbonEvents.h"
#include "mac/Menus.h"
#include "mac/Processes.h"

namespace {

constexpr int16_t kFirstVersion = 50;
constexpr int16_t kLastVersion = 56;
constexpr int32_t kStandardToolbarCommand = 77;
constexpr int32_t kTextToolbarCommand = 78;

class TRPluginMac final : public TRPluginPlatform {
public:
    // The two numbers are tested separately: the block's must lie within 50 to 56, the normalised
    // one only has to stay at or below 56. Block 56 with normalised 57 is therefore refused.
    bool AcceptsVersion(int16_t blockVersion, int16_t normalisedVersion) const override
    {
        return blockVersion >= kFirstVersion && blockVersion <= kLastVersion && normalisedVersion <= kLastVersion;
    }

    std::unique_ptr<TRXMenuMgr> CreateMenuManager(TRPlugin& plugin) override
    {
        auto manager = std::make_unique<TRMenuMgr>(front_);
        // The hook holds a reference to the plug-in, so the manager must be gone before the
        // plug-in object is.
        manager->SetPluginHooks({OpenFMHelp, [&plugin] { plugin.RestorePersistentMenus(); }, ApplyWindowSecurity});
        return manager;
    }

    bool InstallComposerService() override { return InstallGrabberHandlers(); }
    void RemoveComposerService() override { RemoveGrabberHandlers(); }

    void InstallHostHandlers(TRXMenuMgr& manager) override
    {
        // The cast is unchecked and relies on the manager being the TRMenuMgr that
        // CreateMenuManager made.
        InstallMenuHandlers(static_cast<TRMenuMgr&>(manager));
    }

    // The hook goes with every terminate, so each instance installs its own.
    void FirstIdle() override
    {
        if (fmx::Plugin::GetHostExtnVersion() > 54) {
            // Remembered so that RemoveHostHandlers can give up the hook even when no menu
            // handlers are installed.
            applMenuHook_ = true;
            fmx::ShimInitApplMenu(fmx::Plugin::GetHostAppType(), TRApplMenuItemUpdate);
        }
    }

    // Removing the handlers also gives up the application-menu hook.
    void RemoveHostHandlers() override
    {
        if (MenuHandlersInstalled())
            RemoveMenuHandlers();
        else if (applMenuHook_)
            fmx::ShimUninitApplMenu();
        applMenuHook_ = false;
    }

    // The host's check mark on its own item of the command tells whether the toolbar shows.
    void ShowToolbars(TRXMenuMgr& base, uint32_t mask, bool show) override
    {
        auto& manager = static_cast<TRMenuMgr&>(base);
        // Each toolbar has its own bit, so a mask of 3 addresses both and a mask of 2 only the
        // second.
        static const struct {
            uint32_t bit;
            int32_t command;
        } kToolbars[] = {{1, kStandardToolbarCommand}, {2, kTextToolbarCommand}};
        for (const auto& t : kToolbars) {
            if (!(mask & t.bit))
                continue;
            MenuRef menu = nullptr;
            MenuItemIndex index = 0;
            // A command without an item in the host's menus is passed over, since there is no mark
            // to read its state from.
            if (!manager.FindFMMenuItem(t.command, &menu, &index) || !menu || !index)
                continue;
            CharParameter mark = 0;
            GetItemMark(menu, index, &mark);
            // The command switches the toolbar over, so it runs only when the state differs from
            // the wanted one. With show true, an unmarked item runs it and a checked item is left
            // alone; running it regardless would hide a toolbar that already shows.
            if (show != (mark == checkMark))
                manager.RunFMCommand(t.command, nullptr, 0);
        }
    }

    void SecureFileWindows(bool secure, const std::string& fileName) override
    {
        ::SecureFileWindows(secure, fileName);
    }

    void MousePosition(int32_t& x, int32_t& y) override
    {
        Point mouse{};
        GetGlobalMouse(&mouse);
        x = mouse.h;
        y = mouse.v;
    }

private:
    TRHostFrontWindow front_;
    bool applMenuHook_ = false;  // this instance installed the AppKit application-menu hook
};

}  // namespace

std::unique_ptr<TRPluginPlatform> TRMakePluginPlatform() { return std::make_unique<TRPluginMac>(); }

const char* TRPrototypeLineEnd() { return "\r"; }

// The name is that of the running process as the system reports it, in UTF-8. If it can't be
// obtained, the argument keeps its old value; if the conversion fails, for instance because the
// text doesn't fit the buffer, the argument is overwritten and the result is false. An empty name
// counts as failure too.
bool GetHostExecutableName(std::string& name)
{
    ProcessSerialNumber psn{};
    CFStringRef text = nullptr;
    if (GetCurrentProcess(&psn) != noErr || CopyProcessName(&psn, &text) != noErr || !text)
        return false;
    char buffer[1024] = {};
    // Kept in a variable because the copied string belongs to this function and has to be released
    // whether or not the conversion worked.
    const bool ok = CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(text);
    name = buffer;
    return ok && !name.empty();
}
