/*
 * Keeps reference-counted events and stores, reads and removes their tagged parameters. The
 * creator holds the first reference; the queue and a running dispatch take their own, and the last
 * release deletes the event together with its parameters. The command id is no field of the event:
 * it is read back through the same parameter calls that callers use.
 */
#include "EventObject.h"

#include <cstring>

OSStatus CreateEvent(CFAllocatorRef, UInt32 eventClass, UInt32 eventKind, EventTime when,
                     EventAttributes flags, EventRef* outEvent)
{
    if (!outEvent)
        return paramErr;
    *outEvent = nullptr;
    auto* event = new OpaqueEventRef;
    event->eventClass = eventClass;
    event->eventKind = eventKind;
    // A time of 0 means now, so no event made here keeps 0 as its time unless the clock itself
    // reads 0.
    event->when = when == 0 ? GetCurrentEventTime() : when;
    event->attributes = flags;
    *outEvent = event;
    return noErr;
}

EventRef RetainEvent(EventRef event)
{
    if (event)
        ++event->retainCount;
    return event;
}

void ReleaseEvent(EventRef event)
{
    if (event && --event->retainCount == 0)
        delete event;
}

UInt32 GetEventRetainCount(EventRef event) { return event ? event->retainCount : 0; }
UInt32 GetEventClass(EventRef event) { return event ? event->eventClass : 0; }
UInt32 GetEventKind(EventRef event) { return event ? event->eventKind : 0; }
EventTime GetEventTime(EventRef event) { return event ? event->when : 0; }
EventAttributes GetEventAttributes(EventRef event) { return event ? event->attributes : 0; }

OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, UInt32 size,
                           const void* data)
{
    // Null data is accepted only with size 0, which stores an empty parameter.
    if (!event || (size > 0 && !data))
        return paramErr;
    return event->parameters.SetKey(name, type, data, size) ? noErr : OSStatus(paramErr);
}

OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* outActualType, UInt32 bufferSize, UInt32* outActualSize,
                           void* outData)
{
    if (!event)
        return paramErr;
    mac::PackedValues::Found parameter;
    if (!event->parameters.FindKey(name, parameter))
        return eventParameterNotFoundErr;
    if (desiredType != typeWildCard && desiredType != parameter.tag)
        return errAECoercionFail;
    if (outActualType)
        *outActualType = parameter.tag;
    if (outActualSize)
        *outActualSize = static_cast<UInt32>(parameter.size);
    if (outData) {
        // A short buffer is no error: with an 8-byte parameter and a bufferSize of 4, 4 bytes are
        // copied, outActualSize says 8 and the result is noErr.
        size_t count = parameter.size < bufferSize ? parameter.size : bufferSize;
        if (count)
            std::memcpy(outData, parameter.data, count);
    }
    return noErr;
}

OSStatus RemoveEventParameter(EventRef event, EventParamName name)
{
    if (!event)
        return paramErr;
    if (!event->parameters.EraseKey(name))
        return eventParameterNotFoundErr;
    return noErr;
}

namespace macevents {
UInt32 CommandIDOf(EventRef event)
{
    if (!event || event->eventClass != kEventClassCommand)
        return 0;
    // Zeroed first, because a parameter shorter than HICommand fills only its leading bytes.
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command,
                          nullptr, &command) != noErr)
        return 0;
    return command.commandID;
}
} // namespace macevents
