// The event record behind EventRef.
#pragma once

#include <mac/CarbonEvents.h>

#include <cstdint>
#include <map>
#include <vector>

struct OpaqueEventRef {
    struct Parameter {
        EventParamType type;
        std::vector<uint8_t> bytes;
    };
    UInt32 retainCount = 1;
    UInt32 eventClass = 0;
    UInt32 eventKind = 0;
    EventTime when = 0;
    EventAttributes attributes = 0;
    bool queued = false;
    std::map<EventParamName, Parameter> parameters;
};

namespace macevents {
// The command id of a command event's direct parameter, else 0.
UInt32 CommandIDOf(EventRef event);
}
