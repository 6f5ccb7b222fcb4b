// Test side of the Apple Event Manager: listening for events from other processes, serving them,
// running the events a process queued for itself, and descriptors as text.
#pragma once

#include <mac/AppleEvents.h>

#include <string>

namespace mac::testing {

// Makes the current process reachable by others (registry entry and socket); false when the
// registry folder is unusable. Stops again on StopAppleEventListening or at exit.
bool StartAppleEventListening();
void StopAppleEventListening();
// Serves events of other processes until nothing arrives within `waitMilliseconds` (0: only what
// is waiting now); answers how many were handled. Connections are read side by side, each event
// handled once its whole frame has come; one whose frame has not come within 2 s is dropped, so a
// silent or slow sender holds up no other. Handlers run on the calling thread, one at a time.
int ServeAppleEvents(int waitMilliseconds);
// How many times the server has come back from waiting since listening started: it sleeps while
// it has nothing it can do, also while it holds as many connections as it takes.
long AppleEventServerWakeUps();
// Runs the events the process sent itself without awaiting a reply; answers how many ran.
int DispatchPendingAppleEvents();

// The largest reply accepted from another process, in bytes; larger ones answer errAECorruptData.
constexpr Size kAppleEventReplyCap = 1 << 20;
// The largest event a process accepts.
constexpr Size kAppleEventRequestCap = 4 << 20;

// A descriptor as text: 'long'(3), 'utf8'("File"), 'list'[...], 'obj '{want: 'type'('cmen'), ...};
// events as 'aevt'<attributes>{parameters}.
std::string DescribeDesc(const AEDesc* desc);

// Back to the start: no handlers, no pending events.
void ResetAppleEvents();

} // namespace mac::testing
