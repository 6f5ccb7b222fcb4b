// Event targets that belong to objects of other stand-ins (menus): made with the object and
// disposed with it, taking the handlers installed on them along.
#pragma once

#include <mac/CarbonEvents.h>

namespace macevents {

// A new target for the object whose events propagate to the parent (null: no parent).
EventTargetRef CreateObjectEventTarget(const void* object, EventTargetRef parent);
// Removes every handler of the target and forgets it; later uses of it are refused.
void DisposeObjectEventTarget(EventTargetRef target);
// The live target of an object, or null.
EventTargetRef FindObjectEventTarget(const void* object);
// Makes the target's events propagate to another parent (a submenu to the menu it is shown from).
void SetEventTargetParent(EventTargetRef target, EventTargetRef parent);
// The target's parent, or null.
EventTargetRef GetEventTargetParent(EventTargetRef target);
// The Window Manager calls this when a window goes: its target and handlers go with it.
void DisposeWindowEventTarget(WindowRef window);
// Whether the reference names a live target.
bool IsLiveEventTarget(EventTargetRef target);

} // namespace macevents
