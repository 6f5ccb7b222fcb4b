// Scenario scripts that drive the Win32 test host, one command a line ("#" starts a comment;
// arguments are words or "quoted text" with \" and \\; \n in quoted text is a line end;
// numbers are whole decimals):
//   init | idle [count] | shutdown
//   oldcall <index> <parameter>             an old-style external call of the plug-in's function at
//                                           that place of its list (from 0: 0 Zelo_Version,
//                                           1 Zelo_BuildMenu...); logs "answer <text>"
//   open <database> [location]              open a database (location defaults to C:\Data\<name>)
//   layout <database> <name> [hidden]       a layout of the database
//   script <database> <name>                a script of the database
//   window <database> <title> [layout] [normal|maximized|minimized]
//                                           layout: the number of its place among the database's
//                                           layouts, from 1 (0 none; 1 when not given)
//   mode <database> <browse|find|layout|preview>
//   list <command> <entry>...               the host's list of that command ("-" a separator)
//   choose <menu> [submenu]... <item>       choose an item of the frame's bar by its titles
//   key <keys>                              press keys ("Ctrl+R", "Alt+Space", "F1") in the front
//                                           document window, as the keyboard sends them
//   rightclick <window> <x> <y> [key]...    right click at a client point of the window; the keys
//                                           wait for the menu it opens ("Down Return")
//   log <text>                              a note in the log
//   pause <milliseconds>                    the host answers its windows' messages meanwhile;
//                                           a quit message ends the pause early
//   bar                                     the frame's bar into the log, "bar: " a line
//   click <menu> <item>                     choose an item of the frame's bar with the mouse: a
//                                           click on the menu's title, one on the item
// Every effect lands in the host's log.
#pragma once

#include <istream>
#include <string>

#include "winhost/Host.h"

namespace winhost {

struct ScenarioResult {
    bool ok = true;
    int line = 0;  // where it stopped on an error
    std::string error;
};

// Runs the commands against the host; stops at the first malformed or failing one.
ScenarioResult RunScenario(Host& host, std::istream& in);

}  // namespace winhost
