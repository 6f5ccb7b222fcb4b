// Time, mouse, modifiers, cursor, HI commands and the input that tests drive.
#include "EventObject.h"

#include <mac/carbonevents/ObjectTargets.h>
#include <mac/testing/CarbonEvents.h>

#include <ctime>

namespace {

struct InputState {
    // Where the last posted mouse event or SetGlobalMouse put the mouse; it moves at posting, not
    // at delivery.
    Point mouse{0, 0};
    UInt32 modifiers = 0;
    ThemeCursor cursor = kThemeArrowCursor;
    int cursorChanges = 0;
};

InputState& input()
{
    static InputState s;
    return s;
}

EventRef NewInputEvent(UInt32 eventClass, UInt32 kind)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, eventClass, kind, GetCurrentEventTime(), kEventAttributeNone, &event);
    return event;
}

// Takes over the caller's reference. A new event has 1, posting makes it 2 and the release leaves
// 1, the queue's own. If the queue refuses the event, the release deletes it.
void Post(EventRef event)
{
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
}

} // namespace

namespace mac::testing { void ResetTargets(); }

EventTime GetCurrentEventTime(void)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds as a fraction: 5 s and 250000000 ns give 5.25. The monotonic clock doesn't jump when
    // the wall clock is set, so differences between event times stay meaningful.
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Sixty ticks a second, cut to whole ticks: 2.51 s gives 150.
UInt32 TickCount(void) { return static_cast<UInt32>(GetCurrentEventTime() * 60.0); }

void GetGlobalMouse(Point* globalMouse)
{
    if (globalMouse)
        *globalMouse = input().mouse;
}

UInt32 GetCurrentKeyModifiers(void) { return input().modifiers; }

OSStatus SetThemeCursor(ThemeCursor cursor)
{
    input().cursor = cursor;
    // Counts calls, not real changes: setting the same cursor twice adds 2.
    ++input().cursorChanges;
    return noErr;
}

// Sends the command at once, past the queue, and answers what the handler chain answered, which is
// eventNotHandledErr when nobody took it.
OSStatus ProcessHICommand(const HICommand* command)
{
    if (!command)
        return paramErr;
    EventRef event = NewInputEvent(kEventClassCommand, kEventCommandProcess);
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof *command, command);
    EventTargetRef target = nullptr;
    // A command from a menu goes to that menu's own target if one was created, and climbs to its
    // parents from there. A command without a menu, or from a menu without a target, starts at the
    // user focus.
    if (command->menu.menuRef)
        target = macevents::FindObjectEventTarget(command->menu.menuRef);
    if (!target)
        target = GetUserFocusEventTarget();
    OSStatus result = SendEventToEventTarget(event, target);
    ReleaseEvent(event);
    return result;
}

namespace mac::testing {

void PostMouseEvent(UInt32 kind, Point global, EventMouseButton button, UInt32 modifiers,
                    WindowRef window, Point windowLocal)
{
    // Set before the event is queued, so GetGlobalMouse already answers the new place while the
    // event still waits. The modifiers go into the event alone; GetCurrentKeyModifiers doesn't
    // change.
    input().mouse = global;
    EventRef event = NewInputEvent(kEventClassMouse, kind);
    SetEventParameter(event, kEventParamMouseLocation, typeQDPoint, sizeof global, &global);
    SetEventParameter(event, kEventParamMouseButton, typeMouseButton, sizeof button, &button);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    // The window parameter is what leads the dispatcher to the window's target. Without it the
    // event goes to the user focus.
    if (window) {
        SetEventParameter(event, kEventParamWindowRef, typeWindowRef, sizeof window, &window);
        SetEventParameter(event, kEventParamWindowMouseLocation, typeQDPoint, sizeof windowLocal,
                          &windowLocal);
    }
    Post(event);
}

void PostClick(Point global, EventMouseButton button, UInt32 modifiers, WindowRef window,
               Point windowLocal)
{
    // Both events have the same priority, so the queue keeps the button going down ahead of it
    // coming up.
    PostMouseEvent(kEventMouseDown, global, button, modifiers, window, windowLocal);
    PostMouseEvent(kEventMouseUp, global, button, modifiers, window, windowLocal);
}

EventRef NewRawKeyEvent(char character, UInt32 keyCode, UInt32 modifiers)
{
    EventRef event = NewInputEvent(kEventClassKeyboard, kEventRawKeyDown);
    UInt32 keyboardType = 1;
    SetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, 1, &character);
    SetEventParameter(event, kEventParamKeyCode, typeUInt32, sizeof keyCode, &keyCode);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    SetEventParameter(event, kEventParamKeyboardType, typeUInt32, sizeof keyboardType, &keyboardType);
    return event;
}

void PostRawKey(char character, UInt32 keyCode, UInt32 modifiers)
{
    // The new event's only reference passes to Post, so nothing is left to release here.
    Post(NewRawKeyEvent(character, keyCode, modifiers));
}

void SetGlobalMouse(Point where) { input().mouse = where; }
void SetCurrentKeyModifiers(UInt32 modifiers) { input().modifiers = modifiers; }
ThemeCursor CurrentThemeCursor() { return input().cursor; }
int ThemeCursorChanges() { return input().cursorChanges; }

void ResetCarbonEvents()
{
    // Waiting events are released without being dispatched, so no handler runs during the reset.
    FlushEvents();
    ResetTargets();
    input() = InputState{};
}

} // namespace mac::testing
