// What the plug-in object does differently on the Mac and on Windows. The object and its handlers
// are shared; each build supplies one body of this interface (TRMakePluginPlatform).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TRPlugin;
class TRXMenuMgr;

class TRPluginPlatform {
public:
    virtual ~TRPluginPlatform() = default;

    // The host interface versions Initialize accepts: the block's and the normalised one.
    virtual bool AcceptsVersion(int16_t blockVersion, int16_t normalisedVersion) const = 0;
    // The menu manager of this build over the host's front window (which the platform keeps).
    virtual std::unique_ptr<TRXMenuMgr> CreateMenuManager(TRPlugin& plugin) = 0;
    // The composer's service: Apple-event handlers on the Mac, the grabber window on Windows.
    // False when it could not be set up; Remove undoes whatever was made either way.
    virtual bool InstallComposerService() = 0;
    virtual void RemoveComposerService() = 0;
    // How the plug-in follows the host's user interface: Carbon event handlers on the Mac, message
    // hooks on Windows. Remove runs after every menu is gone.
    virtual void InstallHostHandlers(TRXMenuMgr& manager) = 0;
    virtual void RemoveHostHandlers() = 0;
    // Once per plug-in instance, at its first idle call.
    virtual void FirstIdle() = 0;
    // Switches the host's toolbars (bit 0 standard, bit 1 text) whose state differs from `show`.
    virtual void ShowToolbars(TRXMenuMgr& manager, uint32_t mask, bool show) = 0;
    // Applies the secure state to every window of the database file of that name.
    virtual void SecureFileWindows(bool secure, const std::string& fileName) = 0;
    // The mouse in global screen coordinates.
    virtual void MousePosition(int32_t& x, int32_t& y) = 0;
};

std::unique_ptr<TRPluginPlatform> TRMakePluginPlatform();
// The line end of the prototype texts registered with the host: CR on the Mac, CR LF on Windows.
const char* TRPrototypeLineEnd();
// The file name of the host's executable (on the Mac its process name), which tells runtime
// solutions apart; false when it cannot be read or is empty.
bool GetHostExecutableName(std::string& name);
