// The application's event queue: priorities high to low, first in first out within one priority.
#include "EventObject.h"

#include <mac/testing/CarbonEvents.h>

#include <algorithm>
#include <deque>

// Each entry holds one reference to its event. An event's queued flag is true exactly while an
// entry for it is here, so whoever adds or takes out an entry must set the flag too.
struct OpaqueEventQueueRef {
    struct Entry {
        EventRef event;
        EventPriority priority;
    };
    std::deque<Entry> entries;  // kept in dispatch order
};

namespace {

OpaqueEventQueueRef& mainQueue()
{
    static OpaqueEventQueueRef queue;
    return queue;
}

bool IsOurQueue(EventQueueRef queue) { return queue == &mainQueue(); }

// Hands the queue's reference to the caller, who must release it. The flag is cleared before the
// event is dispatched, so a handler may post the same event again.
EventRef TakeFirst()
{
    auto& entries = mainQueue().entries;
    if (entries.empty())
        return nullptr;
    EventRef event = entries.front().event;
    entries.pop_front();
    event->queued = false;
    return event;
}

} // namespace

EventQueueRef GetCurrentEventQueue(void) { return &mainQueue(); }
EventQueueRef GetMainEventQueue(void) { return &mainQueue(); }

OSStatus PostEventToQueue(EventQueueRef queue, EventRef event, EventPriority priority)
{
    if (!IsOurQueue(queue) || !event || priority < kEventPriorityLow || priority > kEventPriorityHigh)
        return paramErr;
    // One flag serves for the whole event, so an event can wait only once; a second post leaves
    // its place and priority as they were.
    if (event->queued)
        return eventAlreadyPostedErr;
    auto& entries = queue->entries;
    // After the last entry of the same or a higher priority: searched from the back, where an
    // event of the lowest priority waiting goes at once however long the queue.
    auto after = std::find_if(entries.rbegin(), entries.rend(),
                              [&](const auto& entry) { return entry.priority >= priority; });
    // The reverse iterator's base is the place just behind the entry found. With high, standard
    // and low waiting, a new standard event goes between standard and low. If no entry ranks as
    // high, the base is the front of the queue.
    entries.insert(after.base(), {RetainEvent(event), priority});
    event->queued = true;
    return noErr;
}

OSStatus RemoveEventFromQueue(EventQueueRef queue, EventRef event)
{
    if (!IsOurQueue(queue) || !event)
        return paramErr;
    auto& entries = queue->entries;
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const auto& entry) { return entry.event == event; });
    if (found == entries.end())
        return eventNotInQueueErr;
    entries.erase(found);
    // The flag is written before the release, which may delete the event.
    event->queued = false;
    ReleaseEvent(event);
    return noErr;
}

Boolean IsEventInQueue(EventQueueRef queue, EventRef event)
{
    // Reads the flag instead of searching the entries, so the cost doesn't grow with the queue.
    return IsOurQueue(queue) && event && event->queued;
}

ItemCount GetNumEventsInQueue(EventQueueRef queue)
{
    return IsOurQueue(queue) ? queue->entries.size() : 0;
}

namespace mac::testing {

std::vector<PostedEvent> PostedEvents()
{
    std::vector<PostedEvent> events;
    for (const auto& entry : mainQueue().entries)
        events.push_back({GetEventClass(entry.event), GetEventKind(entry.event), entry.priority,
                          macevents::CommandIDOf(entry.event)});
    return events;
}

int PumpEvents(int limit)
{
    int count = 0;
    // The limit ends the loop even when handlers keep posting new events. What is left stays
    // queued for the next call, and a limit of 0 runs nothing.
    while (count < limit) {
        EventRef event = TakeFirst();
        if (!event)
            break;
        // The result is dropped: an event nobody handled still counts as run.
        SendEventToEventTarget(event, GetEventDispatcherTarget());
        ReleaseEvent(event);
        ++count;
    }
    return count;
}

void FlushEvents()
{
    while (EventRef event = TakeFirst())
        ReleaseEvent(event);
}

} // namespace mac::testing
