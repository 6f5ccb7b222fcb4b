// A whole simulated host of one profile: its application bundle with the frameworks loaded, the
// host, its objects, and the plug-in bundle it loads. One per process: the frameworks and the
// bindings a plug-in makes to them live as long as the process.
#pragma once

#include <memory>
#include <string>

#include "host/HostAppKit.h"
#include "host/HostObjects.h"
#include "host/MacHost.h"
#include "host/Profiles.h"

namespace host {

class SimulatedHost {
public:
    // `profileRoot` holds <profile version>/FileMaker Pro.app for each version.
    SimulatedHost(const Profile& profile, const std::string& profileRoot, uint8_t appType = 1);
    ~SimulatedHost();

    MacHost& Host() { return *host_; }
    HostObjects& Objects() { return *objects_; }
    // The host's AppKit windows and application menu (from interface version 52), or null.
    HostAppKit* AppKit() { return appKit_.get(); }
    const Profile& GetProfile() const { return profile_; }
    // The application bundle's folder.
    const std::string& AppPath() const { return appPath_; }
    // The path of a framework's image, as the dynamic loader knows it.
    std::string FrameworkImage(const std::string& name) const;

    // Opens the plug-in bundle, hands its bundle over at offset 20 and loads its executable.
    bool LoadPlugin(const std::string& bundlePath, std::string& error);

    // The host's event loop: dispatches the Carbon events and the Apple events waiting (also
    // those posted meanwhile), then logs what changed: the root menu, alerts shown. Runs after
    // every plug-in call and every user action.
    void RunEventLoop();
    // The dispatch of the event loop alone, without logging what changed (for measurements of
    // what the plug-in does in the loop); the next RunEventLoop logs it.
    void DispatchEvents();
    // The host builds its own bar anew and makes it the root menu; false when it cannot.
    bool RebuildHostBar();
    // The host puts its own menu of that title into the current root menu; false when it has none.
    bool InsertHostMenu(const std::string& title);
    // The host command's name ("FM_OPEN"), or empty.
    std::string CommandName(uint32_t command) const;
    // Logs the root menu as the person in front of the host sees it, one line each under the
    // topic "bar".
    void LogRootMenu();
    // Brings the lists of the host's bars up to date: open and hidden windows, the front file's
    // layouts and scripts, the files opened. The host does so whenever a menu begins to open.
    void FillMenuBarLists();

private:
    void ShowHostBarInAppKit();
    // Shows the host's bar of the front window's mode (passing over a window about to close).
    void ShowBarOfFrontMode(const HostWindow* closing);
    // The host's own bars from the default menu texts of its version and edition.
    void InstallMenuBar(uint8_t appType);
    // Logs when a plug-in puts another root menu in place of the host's bar, or gives it back,
    // and the plug-in's bar whenever its menus change.
    void NoticeMenuBar();
    // Logs the alerts shown since the last look.
    void NoticeAlerts();
    // What the host does with an event that no handler took: menu keys, its own commands.
    void InstallStandardHandling();
    // Enables or disables each item of a host command in the menu by the host's own rules.
    void EnableHostCommandItems(MenuRef menu);
    // The standard Apple events from other applications: open a database file, come to the front.
    void InstallDocumentEvents();
    void RemoveDocumentEvents();
    template <typename Proc>
    Proc MenuBarEntry(const char* name) const;

    const Profile& profile_;
    void* menuBarModule_ = nullptr;
    void* lastRoot_ = nullptr;
    bool lastWasHosts_ = true;
    std::string lastBar_;  // the top level of the plug-in's bar as last logged
    std::string topLevel_;  // the root's top level as last read
    size_t alertsSeen_ = 0;
    bool inEventLoop_ = false;
    std::string appPath_;
    std::unique_ptr<MacHost> host_;
    std::unique_ptr<HostObjects> objects_;
    std::unique_ptr<HostAppKit> appKit_;
};

}  // namespace host
