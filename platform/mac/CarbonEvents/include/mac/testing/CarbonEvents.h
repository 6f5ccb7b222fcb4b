// Test side of the Carbon Event Manager: the host's standard handler, handler counts, the queue,
// input to drive and the state of mouse, modifiers and cursor.
#pragma once

#include <mac/CarbonEvents.h>

#include <functional>
#include <vector>

namespace mac::testing {

// An event that reached the end of a handler chain, where the host's own handling sits.
struct DefaultHandledEvent {
    UInt32 eventClass;
    UInt32 eventKind;
    UInt32 commandID;       // of command events, else 0
    EventTargetRef target;  // the target the event was sent to
};
// What the host does with an event nobody else handled; without one the answer is eventNotHandledErr.
using DefaultEventHandler = std::function<OSStatus(EventRef event, EventTargetRef target)>;
void SetDefaultEventHandler(DefaultEventHandler handler);
// The latest 1024 such events since the last clearing, oldest first.
std::vector<DefaultHandledEvent> DefaultHandledEvents();
void ClearDefaultHandledEvents();

// Installed handlers of a target: all of them, or those that take one class and kind.
ItemCount CountEventHandlers(EventTargetRef target);
ItemCount CountEventHandlers(EventTargetRef target, UInt32 eventClass, UInt32 eventKind);
// Installed handlers on every live target (leak checks).
ItemCount CountAllEventHandlers();
// After `after` more successful installations, the next InstallEventHandler fails with memFullErr
// (once); -1 cancels.
void FailEventHandlerInstallation(int after);

struct PostedEvent {
    UInt32 eventClass;
    UInt32 eventKind;
    EventPriority priority;
    UInt32 commandID;  // of command events, else 0
};
// The queue's events in the order they will be dispatched.
std::vector<PostedEvent> PostedEvents();
// Dispatches queued events (also those posted meanwhile) through the dispatcher target, at most
// `limit`; answers how many ran.
int PumpEvents(int limit = 10000);
void FlushEvents();

// Input: posted to the queue like the system's own events; pump to deliver them.
void PostMouseEvent(UInt32 kind, Point global, EventMouseButton button, UInt32 modifiers,
                    WindowRef window, Point windowLocal);
void PostClick(Point global, EventMouseButton button, UInt32 modifiers, WindowRef window,
               Point windowLocal);
void PostRawKey(char character, UInt32 keyCode, UInt32 modifiers);
// A raw-key-down event not posted anywhere (for IsMenuKeyEvent); the caller releases it.
EventRef NewRawKeyEvent(char character, UInt32 keyCode, UInt32 modifiers);

void SetGlobalMouse(Point where);
void SetCurrentKeyModifiers(UInt32 modifiers);
ThemeCursor CurrentThemeCursor();
int ThemeCursorChanges();

// A window that goes away takes its target and handlers along (for tests without a Window Manager).
void ForgetWindowEventTarget(WindowRef window);
// Back to the state at start: no handlers, empty queue, empty log, no default handler.
void ResetCarbonEvents();

} // namespace mac::testing
