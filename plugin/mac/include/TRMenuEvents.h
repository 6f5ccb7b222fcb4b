// Commands the plug-in posts to its own event queue, handled after the host finished the event
// that caused them: 'TRNT' asks for the menu upkeep, 'CTXM' shows the custom context menu of the
// last right or control click.
#pragma once

#include "mac/CarbonEvents.h"

enum : UInt32 {
    kTRRefreshMenusCommand = 'TRNT',
    kTRContextMenuCommand = 'CTXM',
};

// Posts a command-process event for the command, as from the user, with high priority. A refresh
// is not posted while one posted before still waits in the queue: that one runs after whatever
// asked for this one.
void PostMenuCommand(UInt32 commandID);
