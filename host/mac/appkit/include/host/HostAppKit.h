// The host's AppKit side, from interface version 52: an AppKit window over each document window
// (kept in the same front-to-back order, with a scroll view in its content), and from version 55
// its application menu as an AppKit menu (the first menu of the main menu) whose items the host
// carries out. libappshim, loaded by the plug-in, works on this state; the host logs what the
// plug-in changes: windows secured or not, the host's items run.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "appkit/AppKit.h"
#include "mac/CarbonEvents.h"
#include "host/HostObjects.h"
#include "host/MacHost.h"

namespace host {

class HostAppKit {
public:
    HostAppKit(MacHost& host, HostObjects& objects, int version);
    ~HostAppKit();
    HostAppKit(const HostAppKit&) = delete;
    HostAppKit& operator=(const HostAppKit&) = delete;

    // The AppKit window of a document window (null when it has none).
    std::shared_ptr<appkit::NSWindow> WindowOf(const HostWindow& w) const;
    // Scrolls a document window's content to a point of its document.
    void Scroll(const HostWindow& w, double horizontal, double vertical);
    // A mouse-down in a document window: the AppKit window gets it with the Carbon mouse event
    // it was made from (the points as kEventParamMouseLocation and kEventParamWindowMouseLocation).
    void MouseDown(const HostWindow& w, Point global, EventMouseButton button, UInt32 modifiers, Point windowLocal);

    // From version 55 the main menu holds the menus of the host's bar after the application menu:
    // the host's own Carbon menus, which the private lookup answers. Called whenever the host
    // (re)builds its bar.
    void ShowHostBar(MenuRef bar);

    // The application menu (null before version 55).
    std::shared_ptr<appkit::NSMenu> ApplicationMenu() const { return applMenu_; }
    // The user opens the application menu and chooses an item; false when nothing ran.
    bool ChooseApplicationMenuItem(long index);
    // The application menu as text (appkit::testing::DumpMenu).
    std::string DumpApplicationMenu() const;

    // Logs the buttons the plug-in changed since the last look.
    void NoticeChanges();

private:
    class Responder;
    class Delegate;
    void WindowChanged(HostWindow& w, WindowChange change);

    MacHost& host_;
    HostObjects& objects_;
    std::unique_ptr<Responder> responder_;
    std::unique_ptr<Delegate> delegate_;
    std::map<const HostWindow*, std::shared_ptr<appkit::NSWindow>> windows_;
    std::map<const HostWindow*, bool> secured_;  // as last logged
    std::shared_ptr<appkit::NSMenu> applMenu_;
};

}  // namespace host
