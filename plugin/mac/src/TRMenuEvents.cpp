#include "TRMenuEvents.h"

void PostMenuCommand(UInt32 commandID)
{
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, TickCount() / 60.0, kEventAttributeUserEvent,
                    &event) != noErr)
        return;
    HICommand command{0, commandID, {nullptr, 0}};
    if (SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command) == noErr)
        PostEventToQueue(GetCurrentEventQueue(), event, kEventPriorityHigh);
    ReleaseEvent(event);
}
