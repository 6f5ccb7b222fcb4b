#include "TRMenuEvents.h"

namespace {

// The last refresh posted, kept while it may still wait in the queue: one waiting refresh serves
// every request that comes before it runs.
EventRef gPostedRefresh = nullptr;

bool RefreshWaiting()
{
    return gPostedRefresh && IsEventInQueue(GetCurrentEventQueue(), gPostedRefresh);
}

}  // namespace

void PostMenuCommand(UInt32 commandID)
{
    if (commandID == kTRRefreshMenusCommand && RefreshWaiting())
        return;
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, TickCount() / 60.0, kEventAttributeUserEvent,
                    &event) != noErr)
        return;
    HICommand command{0, commandID, {nullptr, 0}};
    if (SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command) == noErr &&
        PostEventToQueue(GetCurrentEventQueue(), event, kEventPriorityHigh) == noErr &&
        commandID == kTRRefreshMenusCommand) {
        if (gPostedRefresh)
            ReleaseEvent(gPostedRefresh);
        gPostedRefresh = RetainEvent(event);
    }
    ReleaseEvent(event);
}
