// The event record behind EventRef.
#pragma once

#include <mac/CarbonEvents.h>
#include <mac/carbonevents/PackedValues.h>

struct OpaqueEventRef {
    UInt32 retainCount = 1;
    UInt32 eventClass = 0;
    UInt32 eventKind = 0;
    EventTime when = 0;
    EventAttributes attributes = 0;
    bool queued = false;
    mac::PackedValues parameters;  // by name, tagged with their type
};

namespace macevents {
// The command id of a command event's direct parameter, else 0.
UInt32 CommandIDOf(EventRef event);
}
