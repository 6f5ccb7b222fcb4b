// Scenario scripts that drive a simulated host, one command a line ("#" starts a comment;
// arguments are words or "quoted text" with \" and \\):
//   plugin <bundle path>                       load the plug-in ($PLUGIN: the one given to the runner)
//   init | idle [count] | shutdown             (count: at most 100,000)
//   string <id> [capacity]                     a string request (id 0 to 255, capacity at most 65,536)
//   oldcall <name|index> <parameter>          an old-style external call of a function the plug-in
//                                              lists in its 'STR#' 144 (by name or place from 0)
//   open <database> [folder]                   open a database ("/Volume/Folder/")
//   layout <database> <name> [hidden]
//   script <database> <name>                   a script; its steps follow, indented:
//     log <text> | pause | calc <calculation>
//   window <database> <title> [layout] [browse|find|layout|preview]   (the database's first
//                                              layout when none is named; it needs one)
//   select <title> | close <title> | mode <title> <mode> | toolbars <title> <on|off> <on|off>
//   modal open | modal close
//   eval <calculation>                         evaluate and log the result
//   run <database> <script> [parameter]        run a script as the host's own command
//   resume | halt
//   inject <script> <error>                    the script answers that error (0 to 65535) instead of running
//   log <text>                                 a note in the log
//   serve [seconds]                            take the Apple events of other processes until the
//                                              next command arrives (at most seconds, default 60)
//   calctext <database> <script> <file>        the script's calculation step takes the file's text
// and what a user does (host/UserActions.h): choose, pick, key, click, goto, hostbar, bar.
// Every effect lands in the host's log. A calculation the host cannot read (calc, eval, calctext)
// stops the scenario at its line with "error 1201" and where and why; one it reads but whose call
// fails is logged ("error 1202" and the like) and the scenario goes on.
#pragma once

#include <istream>
#include <string>

#include "host/SimulatedHost.h"

namespace host {

struct ScenarioResult {
    bool ok = true;
    int line = 0;       // where it stopped on an error
    std::string error;
};

// Runs the commands; stops at the first malformed or failing one.
ScenarioResult RunScenario(SimulatedHost& sim, std::istream& in, const std::string& pluginPath = "");

}  // namespace host
