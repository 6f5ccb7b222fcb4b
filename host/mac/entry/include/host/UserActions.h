// What a user does in front of the simulated host, as scenario commands:
//   choose <title> <title>...            open the bar's menu of the first title, the submenus of the
//                                        next ones, and choose the item of the last
//   pick <title> <title>...              what the user chooses in the next pop-up or context menu
//                                        (item texts from the menu shown down)
//   key <key> [cmd] [option] [shift] [control]   press a key: a character, or F1 to F12
//   click <window> <v> <h> [right|control]       click at a point of the window's content; a right
//                                        or control click asks for the host's context menu
//   goto <window> <layout>               show another layout in the window
//   hostbar rebuild | hostbar insert <menu title>  the host sets a new bar of its own, or puts one
//                                        of its menus into the bar that is shown
//   bar                                  log the menu bar that is shown
//   appmenu [<index>]                    log the AppKit application menu (version 55 on), or
//                                        choose its item of a 0-based index
//   scroll <window> <h> <v>              scroll the window's AppKit content (version 52 on)
// Every action ends with the host's event loop, so whatever the plug-in posted has run.
#pragma once

#include <string>
#include <vector>

#include "host/SimulatedHost.h"

namespace host {

// Runs a user command; false when the words are no user command. A failure sets the reason.
bool RunUserCommand(SimulatedHost& sim, const std::vector<std::string>& words, std::string& error);

}  // namespace host
