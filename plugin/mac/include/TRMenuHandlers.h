// The Carbon event handlers through which the plug-in follows the host's user interface: clicks
// (remembered for custom context menus), keys, window activation and updates, menus opening and
// chosen items, and the commands it posts to itself ('TRNT', 'CTXM').
#pragma once

#include <string>

#include "mac/CarbonEvents.h"
#include "mac/MacWindows.h"
#include "mac/Menus.h"

// What the handlers ask of the menu manager.
class TRMenuEventClient {
public:
    // The upkeep: bring the installed bar in step with the host's and install the applicable one.
    virtual void Idle() = 0;
    // After idle, keys and mouse moves: the host's busy state and the cursor.
    virtual void RefreshAfterIdle() = 0;
    // The first 'TRNT' restores the alternative menus kept from an earlier session.
    virtual void RestorePersistentMenus() = 0;
    // Whether a custom context-menu rule applies to the click; shows the menu when `show`.
    virtual bool ShowContextMenuAt(Point global, Point window, WindowRef clicked, bool show) = 0;
    // Offers a key to the context menus that apply now; true when one of their items ran.
    virtual bool HandleKeyEvent(EventRef event) = 0;
    // Gives a custom item about to be shown the host's own submenu.
    virtual void AttachFMSubmenu(MenuRef menu, MenuItemIndex item) = 0;
    // Strips and fills the host lists of a menu about to open.
    virtual void PopulateMenu(MenuRef menu) = 0;
    // A chosen item, and the state of an item about to be shown (command events of kinds 1, 2).
    virtual OSStatus ProcessCommand(EventHandlerCallRef call, EventRef event, const HICommand& command) = 0;
    virtual OSStatus UpdateCommandStatus(EventHandlerCallRef call, EventRef event, const HICommand& command) = 0;
    // Secures the windows of the secured files.
    virtual void ApplyWindowSecurity() = 0;
    // The host's front document window, or null.
    virtual WindowRef FrontDocumentWindow() = 0;

protected:
    ~TRMenuEventClient() = default;
};

// Installs the seven handlers for the client and posts 'TRNT'; an installation that fails removes
// the ones made before it and answers false. True at once when installed.
bool InstallMenuHandlers(TRMenuEventClient& client);
// Removes the handlers; true.
bool RemoveMenuHandlers();
bool MenuHandlersInstalled();

// The AppKit mouse-down callback (from version 55 on, called by libappshim).
void TRCocoaMouseDown(EventRef event, void* userData);

// The command handler, also installed on menus and the application menu.
OSStatus HandleMenuCommand(EventHandlerCallRef call, EventRef event, void* userData);
EventHandlerUPP TRMenuCommandHandlerUPP();
