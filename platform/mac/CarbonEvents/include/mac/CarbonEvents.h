// Carbon Event Manager: events with typed parameters, targets with handler stacks, the event queue,
// HI commands, the global mouse and the theme cursor. Main thread only.
#pragma once

#include <mac/AEDataModel.h>
#include <mac/MacTypes.h>

// Declares the calls that carry an event from its maker to its handlers. An event is created,
// given parameters by name and type, and then either sent straight to a target or posted to the
// queue with a priority. Handlers are installed on a target for a list of class and kind pairs,
// and a running handler can pass the event on with CallNextEventHandler. Events are counted
// references, so whoever creates or retains one must release it.
typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
// Stands for the place in the handler chain during one call of a handler; it is handed on to
// CallNextEventHandler and isn't for keeping after the handler returns.
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueEventQueueRef* EventQueueRef;
typedef struct OpaqueMenuRef* MenuRef;
typedef UInt16 MenuItemIndex;
typedef UInt32 MenuCommand;
// The same typedef as in Core Foundation's headers. C++ allows an identical typedef to be
// repeated, so both can be included together.
typedef const struct __CFAllocator* CFAllocatorRef;

typedef double EventTime;
typedef UInt32 EventParamName;
typedef UInt32 EventParamType;
typedef UInt32 EventAttributes;
typedef SInt16 EventPriority;
typedef UInt16 EventMouseButton;
typedef UInt16 ThemeCursor;

// A handler returns noErr when it has dealt with the event, and eventNotHandledErr to let the
// event go on to the next handler.
typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent,
                                        void* inUserData);
// A plain function pointer here, which is why NewEventHandlerUPP returns its argument and
// DisposeEventHandlerUPP has nothing to free.
typedef EventHandlerProcPtr EventHandlerUPP;

// Both fields are needed to tell events apart, because kinds repeat between classes: kind 1 is a
// mouse down, a raw key down, a window update or a command to process, depending on the class.
struct EventTypeSpec {
    UInt32 eventClass;
    UInt32 eventKind;
};

// The attributes say where the command came from; the menu part has a meaning only when
// kHICommandFromMenu is set.
struct HICommand {
    UInt32 attributes;
    UInt32 commandID;
    struct {
        MenuRef menuRef;
        MenuItemIndex menuItemIndex;
    } menu;
};
typedef HICommand HICommandExtended;

enum : OSStatus {
    eventAlreadyPostedErr = -9860,
    eventClassInvalidErr = -9862,
    eventHandlerAlreadyInstalledErr = -9866,
    eventInternalErr = -9868,
    eventKindIncorrectErr = -9869,
    eventParameterNotFoundErr = -9870,
    eventNotHandledErr = -9874,
    eventNotInQueueErr = -9877,
};

// Four-character codes are 32-bit numbers, with the first character in the highest byte under the
// usual Mac compilers: 'mous' is 0x6D6F7573.
enum : UInt32 {
    kEventClassMouse = 'mous',
    kEventClassKeyboard = 'keyb',
    kEventClassApplication = 'appl',
    kEventClassMenu = 'menu',
    kEventClassWindow = 'wind',
    kEventClassCommand = 'cmds',
};

enum : UInt32 {
    kEventMouseDown = 1,
    kEventMouseUp = 2,
    kEventMouseMoved = 5,
    kEventMouseDragged = 6,
    kEventRawKeyDown = 1,
    kEventRawKeyRepeat = 2,
    kEventRawKeyUp = 3,
    kEventWindowUpdate = 1,
    kEventWindowActivated = 5,
    kEventWindowDeactivated = 6,
    kEventCommandProcess = 1,
    kEventCommandUpdateStatus = 2,
    kEventMenuBeginTracking = 1,
    kEventMenuEndTracking = 2,
    kEventMenuOpening = 4,
    kEventMenuClosed = 5,
    kEventMenuTargetItem = 6,
    kEventMenuMatchKey = 7,
    kEventMenuEnableItems = 8,
    kEventMenuPopulate = 9,
    kEventMenuDispose = 1001,
};

// Parameter names are a separate set from event classes, so 'wind' can serve here and as
// kEventClassWindow without a clash.
enum : EventParamName {
    kEventParamDirectObject = '----',
    kEventParamPostTarget = 'ptrg',
    kEventParamWindowRef = 'wind',
    kEventParamMouseLocation = 'mloc',
    kEventParamWindowMouseLocation = 'wmou',
    kEventParamMouseButton = 'mbtn',
    kEventParamClickCount = 'ccnt',
    kEventParamKeyModifiers = 'kmod',
    kEventParamKeyCode = 'kcod',
    kEventParamKeyMacCharCodes = 'kchr',
    kEventParamKeyboardType = 'kbdt',
    kEventParamMenuContext = 'mctx',
    kEventParamMenuFirstOpen = 'mfop',
    kEventParamEnableMenuForKeyEvent = 'fork',
    kEventParamMenuCommand = 'mcmd',
    kEventParamMenuItemIndex = 'item',
};

enum : EventAttributes {
    kEventAttributeNone = 0,
    kEventAttributeUserEvent = 1,
};

enum : EventPriority {
    kEventPriorityLow = 0,
    kEventPriorityStandard = 1,
    kEventPriorityHigh = 2,
};

enum : EventMouseButton {
    kEventMouseButtonPrimary = 1,
    kEventMouseButtonSecondary = 2,
    kEventMouseButtonTertiary = 3,
};

// Keyboard modifier bits of kEventParamKeyModifiers.
enum : UInt32 {
    // Each modifier has its own bit, so they combine: Command with Shift is 0x0300. Test with a
    // mask rather than for equality, or a set alphaLock bit defeats the comparison.
    cmdKey = 0x0100,
    shiftKey = 0x0200,
    alphaLock = 0x0400,
    optionKey = 0x0800,
    controlKey = 0x1000,
};

enum : UInt32 {
    kHICommandFromMenu = 1,
    kHICommandFromControl = 2,
    kHICommandFromWindow = 4,
};

enum : UInt32 {
    // The two trailing spaces are part of the code; without them the number is a different one.
    kHICommandOK = 'ok  ',
    kHICommandCancel = 'not!',
    kHICommandQuit = 'quit',
    kHICommandPreferences = 'pref',
    kHICommandHide = 'hide',
    kHICommandHideOthers = 'hido',
    kHICommandMinimizeWindow = 'mini',
    kHICommandAbout = 'abou',
    kHICommandAppHelp = 'ahlp',
};

enum : ThemeCursor {
    kThemeArrowCursor = 0,
    kThemeCopyArrowCursor = 1,
    kThemeIBeamCursor = 4,
    kThemeWatchCursor = 7,
    kThemePointingHandCursor = 10,
};

// Events: reference-counted; a new event starts with one reference.
OSStatus CreateEvent(CFAllocatorRef allocator, UInt32 eventClass, UInt32 eventKind, EventTime when,
                     EventAttributes flags, EventRef* outEvent);
// Returns the event it was given, now with one more reference that needs its own ReleaseEvent.
EventRef RetainEvent(EventRef event);
void ReleaseEvent(EventRef event);
UInt32 GetEventRetainCount(EventRef event);
UInt32 GetEventClass(EventRef event);
UInt32 GetEventKind(EventRef event);
EventTime GetEventTime(EventRef event);
EventAttributes GetEventAttributes(EventRef event);
OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, UInt32 size,
                           const void* data);
// The size of a parameter isn't fixed by its name. Carbon callers first ask with no buffer for
// outActualSize, then call again with a buffer that large.
OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* outActualType, UInt32 bufferSize, UInt32* outActualSize,
                           void* outData);
OSStatus RemoveEventParameter(EventRef event, EventParamName name);

// Targets. Menu targets come from GetMenuEventTarget (Menus.h).
EventTargetRef GetEventDispatcherTarget(void);
EventTargetRef GetApplicationEventTarget(void);
EventTargetRef GetUserFocusEventTarget(void);
EventTargetRef GetWindowEventTarget(WindowRef window);

// Handlers. Installation order matters: the latest installed handler of a target runs first.
inline EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr proc) { return proc; }
inline void DisposeEventHandlerUPP(EventHandlerUPP) {}
// numTypes must match the length of list, which carries no count of its own. Keep outRef if the
// handler is to be removed or its types changed later.
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, ItemCount numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef);
OSStatus RemoveEventHandler(EventHandlerRef handler);
OSStatus AddEventTypesToHandler(EventHandlerRef handler, ItemCount numTypes, const EventTypeSpec* list);
OSStatus RemoveEventTypesFromHandler(EventHandlerRef handler, ItemCount numTypes,
                                     const EventTypeSpec* list);
// Runs the rest of the chain before it returns, so a handler can act both before and after the
// handlers behind it.
OSStatus CallNextEventHandler(EventHandlerCallRef callRef, EventRef event);
// Delivers at once and returns the handlers' result, unlike PostEventToQueue, which leaves the
// event waiting.
OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target);

// The event queue; the current and the main queue are the same here.
EventQueueRef GetCurrentEventQueue(void);
EventQueueRef GetMainEventQueue(void);
OSStatus PostEventToQueue(EventQueueRef queue, EventRef event, EventPriority priority);
OSStatus RemoveEventFromQueue(EventQueueRef queue, EventRef event);
Boolean IsEventInQueue(EventQueueRef queue, EventRef event);
ItemCount GetNumEventsInQueue(EventQueueRef queue);

OSStatus ProcessHICommand(const HICommand* command);

// In seconds, while TickCount counts sixtieths of a second: 2.0 seconds are about 120 ticks.
EventTime GetCurrentEventTime(void);
UInt32 TickCount(void);
void GetGlobalMouse(Point* globalMouse);
UInt32 GetCurrentKeyModifiers(void);
OSStatus SetThemeCursor(ThemeCursor cursor);
