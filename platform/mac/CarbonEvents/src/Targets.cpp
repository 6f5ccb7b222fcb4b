// Targets, handler stacks and the dispatch of one event along its handler chain.
#include "EventObject.h"

#include <mac/carbonevents/HandleTable.h>
#include <mac/carbonevents/ObjectTargets.h>
#include <mac/carbonevents/SmallVector.h>
#include <mac/testing/CarbonEvents.h>

#include <algorithm>
#include <map>

namespace {

// An installed handler. Held by its target's list and by every dispatch that is to run it, so a
// handler removed during a dispatch stays readable until that dispatch ends.
struct Installation {
    // Kept as a ref and looked up again on removal, not held as a pointer to the target.
    EventTargetRef target;
    EventHandlerUPP proc;
    void* userData;
    mac::SmallVector<EventTypeSpec, 4> types;
    bool removed = false;
    // The first reference is the one of the target's handler list; each dispatch with this handler
    // in its chain adds one.
    int references = 1;

    Installation(EventTargetRef target, EventHandlerUPP proc, void* userData)
        : target(target), proc(proc), userData(userData)
    {
    }

    // Class and kind must both match one entry. A handler without types takes nothing until some
    // are added, and a type listed twice still matches just once per dispatch.
    bool Takes(UInt32 eventClass, UInt32 eventKind) const
    {
        return std::any_of(types.begin(), types.end(), [&](const EventTypeSpec& spec) {
            return spec.eventClass == eventClass && spec.eventKind == eventKind;
        });
    }
};

void Retain(Installation* installation) { ++installation->references; }
void Release(Installation* installation)
{
    if (--installation->references == 0)
        delete installation;
}

// The kind decides what happens at the end of a chain, where the dispatcher passes the event on to
// another target, and it limits disposing and re-parenting by ref to Object targets.
enum class TargetKind { Dispatcher, Application, Window, Object };

struct Target {
    TargetKind kind;
    // The window or object the target stands for, null for the dispatcher and the application. It
    // serves as an identity and is not dereferenced here.
    const void* object;
    EventTargetRef parent = nullptr;
    mac::SmallVector<Installation*, 2> handlers;  // latest installed first; each held
    size_t children = 0;  // targets whose parent this is

    Target(TargetKind kind, const void* object) : kind(kind), object(object) {}
    // Only gives the references back and leaves the installations table alone; taking handlers out
    // of that table is the work of DropHandlers, which runs before a single target is deleted.
    ~Target()
    {
        for (Installation* installation : handlers)
            Release(installation);
    }
};

// Object targets are found by their object.
struct ObjectOf {
    const void* operator()(const Target* target) const { return target->object; }
};

// The latest events that reached the end of a chain: a process that runs for long keeps a
// bounded log, and adding to it stays cheap.
class DefaultLog {
public:
    static constexpr size_t kLimit = 1024;

    void Add(const mac::testing::DefaultHandledEvent& event)
    {
        if (events_.size() < kLimit) {
            events_.push_back(event);
            return;
        }
        // The full log is a ring. Event 1025 overwrites slot 0 and moves oldest_ to 1; after slot
        // 1023 it returns to 0.
        events_[oldest_] = event;
        oldest_ = (oldest_ + 1) % kLimit;
    }
    // Oldest first.
    std::vector<mac::testing::DefaultHandledEvent> Events() const
    {
        // Two pieces make the order: with oldest_ at 1, slots 1 to 1023 come first, then slot 0.
        // Until the log is full oldest_ is 0 and the second piece is empty.
        std::vector<mac::testing::DefaultHandledEvent> ordered(events_.begin() + long(oldest_), events_.end());
        ordered.insert(ordered.end(), events_.begin(), events_.begin() + long(oldest_));
        return ordered;
    }
    void Clear()
    {
        events_.clear();
        // Must go back to 0 with the emptied list, since Events counts from it into the list.
        oldest_ = 0;
    }

private:
    std::vector<mac::testing::DefaultHandledEvent> events_;
    size_t oldest_ = 0;  // where the next event goes once the log is full
};

// One dispatch in progress: the matching handlers in order, then the end of the chain.
struct CallState {
    mac::SmallVector<Installation*, 8> chain;  // each held
    // Index of the next handler to run, shared by the dispatch loop and by CallNextEventHandler,
    // so that no handler of a chain runs twice.
    size_t next = 0;
    bool endReached = false;
    EventTargetRef target;
    // A copy, because a handler may dispose of the target before the end of the chain asks for its
    // kind.
    TargetKind kind;

    ~CallState()
    {
        for (Installation* installation : chain)
            Release(installation);
    }
};

struct State {
    mac::HandleTable<Target> targets;  // owned
    mac::HandleTable<Target, ObjectOf> objectTargets;
    std::map<WindowRef, EventTargetRef> windowTargets;
    mac::HandleTable<Installation> installations;  // owned by their targets' handler lists
    // The dispatches now running, nested ones included. A call ref is valid only while its
    // CallState is in this list.
    std::vector<CallState*> activeCalls;
    EventTargetRef dispatcher = nullptr;
    EventTargetRef application = nullptr;
    mac::testing::DefaultEventHandler defaultHandler;
    DefaultLog defaultLog;
    int installationsBeforeFailure = -1;  // -1: none fails

    ~State()
    {
        targets.ForEach([](Target* target) { delete target; });
    }
};

State& state()
{
    static State s;
    return s;
}

// A ref is the address of its Target. It is searched for in the table before anything is read
// through it, so a ref that isn't there gives null, and callers test for that.
Target* Lookup(EventTargetRef ref) { return state().targets.Find(ref); }
EventTargetRef RefOf(Target* target) { return reinterpret_cast<EventTargetRef>(target); }

// A target counts its children, so that disposing of one without children looks at no other.
void SetParent(Target& target, EventTargetRef parent)
{
    if (Target* old = Lookup(target.parent))
        --old->children;
    target.parent = parent;
    if (Target* now = Lookup(parent))
        ++now->children;
}

Target* NewTarget(TargetKind kind, const void* object, EventTargetRef parent)
{
    auto* target = new Target(kind, object);
    // Entered in the table before it gets a parent or children, since SetParent finds targets by
    // looking them up.
    state().targets.Insert(target);
    SetParent(*target, parent);
    return target;
}

// Makes the two fixed targets on first need. Neither has a parent, so a chain that starts at the
// dispatcher holds the dispatcher's handlers alone.
void EnsureStandardTargets()
{
    State& s = state();
    if (!s.application)
        s.application = RefOf(NewTarget(TargetKind::Application, nullptr, nullptr));
    if (!s.dispatcher)
        s.dispatcher = RefOf(NewTarget(TargetKind::Dispatcher, nullptr, nullptr));
}

void DropHandlers(Target& target)
{
    for (Installation* installation : target.handlers) {
        // A dispatch in progress may still have this handler in its chain; the mark makes it skip
        // the handler. The release comes last because it may delete the installation.
        installation->removed = true;
        state().installations.Erase(installation);
        Release(installation);
    }
    target.handlers.clear();
}

void DisposeTarget(EventTargetRef ref)
{
    Target* target = Lookup(ref);
    if (!target)
        return;
    DropHandlers(*target);
    // Children keep working: their events now stop at the application.
    if (target->children) {
        std::vector<Target*> children;
        state().targets.ForEach([&](Target* t) {
            if (t->parent == ref)
                children.push_back(t);
        });
        target->children = 0;
        for (Target* child : children) {
            // Cleared first, so that SetParent doesn't count this child off the target being
            // disposed of, whose count is already 0 and would wrap below it.
            child->parent = nullptr;
            SetParent(*child, ref == state().application ? nullptr : state().application);
        }
    }
    // Takes the target out of its own parent's count while it can still be read.
    SetParent(*target, nullptr);
    state().targets.Erase(target);
    delete target;
}

// Where the dispatcher sends an event that its own handlers passed on.
EventTargetRef DestinationOf(EventRef event)
{
    // A live post target wins over a window, and a window over the user focus. A post target that
    // is gone is passed over and the window is tried next.
    EventTargetRef posted = nullptr;
    if (GetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, nullptr, sizeof posted,
                          nullptr, &posted) == noErr && Lookup(posted))
        return posted;
    WindowRef window = nullptr;
    if (GetEventParameter(event, kEventParamWindowRef, typeWindowRef, nullptr, sizeof window, nullptr,
                          &window) == noErr && window)
        return GetWindowEventTarget(window);
    return GetUserFocusEventTarget();
}

OSStatus RunChainEnd(CallState& call, EventRef event)
{
    // The end runs once per dispatch. Say the only handler calls CallNextEventHandler, which
    // reaches the end, and then returns eventNotHandledErr: the outer loop comes here again and
    // must not log the event or call the default handler a second time.
    if (call.endReached)
        return eventNotHandledErr;
    call.endReached = true;
    // The dispatcher starts a second, nested dispatch at the destination. That one does the
    // logging, so an event through the dispatcher is logged once, with the destination as its
    // target.
    if (call.kind == TargetKind::Dispatcher)
        return SendEventToEventTarget(event, DestinationOf(event));
    State& s = state();
    s.defaultLog.Add({GetEventClass(event), GetEventKind(event), macevents::CommandIDOf(event), call.target});
    if (s.defaultHandler) {
        auto handler = s.defaultHandler;  // the handler may replace itself
        return handler(event, call.target);
    }
    return eventNotHandledErr;
}

OSStatus RunChain(CallState& call, EventRef event)
{
    while (call.next < call.chain.size()) {
        // The index moves on before the handler is called. A handler that calls
        // CallNextEventHandler thus starts at the one after it, and when it returns the loop goes
        // on behind all those already run.
        Installation* installation = call.chain[call.next++];
        if (installation->removed)
            continue;
        OSStatus result = installation->proc(reinterpret_cast<EventHandlerCallRef>(&call), event,
                                             installation->userData);
        // Any other result ends the chain, errors as well as noErr.
        if (result != eventNotHandledErr)
            return result;
    }
    return RunChainEnd(call, event);
}

bool ValidTypes(ItemCount numTypes, const EventTypeSpec* list)
{
    return numTypes == 0 || list != nullptr;
}

} // namespace

EventTargetRef GetEventDispatcherTarget(void)
{
    EnsureStandardTargets();
    return state().dispatcher;
}

EventTargetRef GetApplicationEventTarget(void)
{
    EnsureStandardTargets();
    return state().application;
}

EventTargetRef GetUserFocusEventTarget(void) { return GetApplicationEventTarget(); }

// One target per window, made at the first request as a child of the application, so events the
// window's handlers pass on go to the application's.
EventTargetRef GetWindowEventTarget(WindowRef window)
{
    if (!window)
        return nullptr;
    EnsureStandardTargets();
    auto& windows = state().windowTargets;
    auto found = windows.find(window);
    if (found != windows.end())
        return found->second;
    EventTargetRef target = RefOf(NewTarget(TargetKind::Window, window, state().application));
    windows.emplace(window, target);
    return target;
}

OSStatus InstallEventHandler(EventTargetRef targetRef, EventHandlerUPP handler, ItemCount numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef)
{
    if (outRef)
        *outRef = nullptr;
    Target* target = Lookup(targetRef);
    if (!target || !handler || !ValidTypes(numTypes, list))
        return paramErr;
    // Counts only calls with valid arguments. With 2 set, two installations succeed and leave 0;
    // the third fails and leaves -1, which switches the failure off.
    if (int& left = state().installationsBeforeFailure; left >= 0 && left-- == 0)
        return memFullErr;
    auto* installation = new Installation(targetRef, handler, userData);
    for (ItemCount i = 0; i < numTypes; ++i)
        installation->types.push_back(list[i]);
    // At the front, so the latest handler of a target sees an event first and can keep it from the
    // earlier ones.
    target->handlers.insert(target->handlers.begin(), installation);
    state().installations.Insert(installation);
    if (outRef)
        *outRef = reinterpret_cast<EventHandlerRef>(installation);
    return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef ref)
{
    auto& installations = state().installations;
    Installation* installation = installations.Find(ref);
    if (!installation)
        return paramErr;
    // Marked before the list lets go of it, so a running dispatch that still holds it will pass
    // over it. A handler may therefore remove itself or a later one while it runs.
    installation->removed = true;
    installations.Erase(installation);
    if (Target* target = Lookup(installation->target)) {
        auto& handlers = target->handlers;
        Installation** found = std::find(handlers.begin(), handlers.end(), installation);
        if (found != handlers.end()) {
            handlers.erase(found);
            Release(installation);  // a dispatch in progress may still hold it
        }
    }
    return noErr;
}

OSStatus AddEventTypesToHandler(EventHandlerRef ref, ItemCount numTypes, const EventTypeSpec* list)
{
    Installation* installation = state().installations.Find(ref);
    if (!installation || !ValidTypes(numTypes, list))
        return paramErr;
    auto& types = installation->types;
    for (ItemCount i = 0; i < numTypes; ++i)
        if (!installation->Takes(list[i].eventClass, list[i].eventKind))
            types.push_back(list[i]);
    return noErr;
}

OSStatus RemoveEventTypesFromHandler(EventHandlerRef ref, ItemCount numTypes, const EventTypeSpec* list)
{
    Installation* installation = state().installations.Find(ref);
    if (!installation || !ValidTypes(numTypes, list))
        return paramErr;
    auto& types = installation->types;
    // Clears every copy of a type, since installation doesn't filter repeats. Types the handler
    // doesn't have are ignored and the answer is still noErr.
    for (ItemCount i = 0; i < numTypes; ++i)
        types.erase(std::remove_if(types.begin(), types.end(),
                                   [&](const EventTypeSpec& spec) {
                                       return spec.eventClass == list[i].eventClass &&
                                              spec.eventKind == list[i].eventKind;
                                   }),
                    types.end());
    return noErr;
}

OSStatus SendEventToEventTarget(EventRef event, EventTargetRef targetRef)
{
    Target* target = Lookup(targetRef);
    if (!event || !target)
        return paramErr;
    CallState call;
    call.target = targetRef;
    call.kind = target->kind;
    UInt32 eventClass = GetEventClass(event);
    UInt32 eventKind = GetEventKind(event);
    // The whole chain is fixed before the first handler runs: the target's handlers, latest first,
    // then those of its parent and so on up. With A then B on a window and C on the application,
    // the order is B, A, C. Handlers installed during the dispatch wait for the next event, and
    // targets may be disposed of meanwhile because the loop no longer touches them.
    for (Target* t = target; t; t = Lookup(t->parent))
        for (Installation* installation : t->handlers)
            if (installation->Takes(eventClass, eventKind)) {
                Retain(installation);
                call.chain.push_back(installation);
            }
    RetainEvent(event);  // a handler may release the caller's reference
    auto& active = state().activeCalls;
    active.push_back(&call);
    OSStatus result = RunChain(call, event);
    // The call lives on this stack frame, so it must leave the list before returning; a call ref
    // kept by a handler is then refused.
    active.erase(std::find(active.begin(), active.end(), &call));
    ReleaseEvent(event);
    return result;
}

OSStatus CallNextEventHandler(EventHandlerCallRef callRef, EventRef event)
{
    auto& active = state().activeCalls;
    auto* call = reinterpret_cast<CallState*>(callRef);
    // The pointer is compared with the running calls before it is used, so a ref from a finished
    // dispatch isn't read. The event's type isn't matched again: the chain stays the one chosen at
    // the start.
    if (!event || std::find(active.begin(), active.end(), call) == active.end())
        return paramErr;
    return RunChain(*call, event);
}

namespace macevents {

EventTargetRef CreateObjectEventTarget(const void* object, EventTargetRef parent)
{
    EnsureStandardTargets();
    if (!object)
        return nullptr;
    // One target per object: a second call answers the first target and ignores the parent given,
    // which SetEventTargetParent can change.
    if (EventTargetRef existing = FindObjectEventTarget(object))
        return existing;
    Target* target = NewTarget(TargetKind::Object, object, Lookup(parent) ? parent : nullptr);
    state().objectTargets.Insert(target);
    return RefOf(target);
}

void DisposeObjectEventTarget(EventTargetRef ref)
{
    Target* target = Lookup(ref);
    if (!target || target->kind != TargetKind::Object)
        return;
    // Must come before DisposeTarget deletes the target, because this table finds its entry
    // through the target's object field.
    state().objectTargets.Erase(target);
    DisposeTarget(ref);
}

EventTargetRef FindObjectEventTarget(const void* object) { return RefOf(state().objectTargets.Find(object)); }

bool IsLiveEventTarget(EventTargetRef target) { return Lookup(target) != nullptr; }

void DisposeWindowEventTarget(WindowRef window)
{
    auto& windows = state().windowTargets;
    auto found = windows.find(window);
    if (found == windows.end())
        return;
    DisposeTarget(found->second);
    windows.erase(found);
}

void SetEventTargetParent(EventTargetRef ref, EventTargetRef parent)
{
    Target* target = Lookup(ref);
    if (!target || target->kind != TargetKind::Object || ref == parent)
        return;
    // Walks up from the new parent. If A is a child of B, making A the parent of B meets B on the
    // way and changes nothing; a loop of parents would keep a dispatch building its chain forever.
    for (EventTargetRef p = parent; p; p = Lookup(p) ? Lookup(p)->parent : nullptr)
        if (p == ref)
            return;  // no cycles
    // A parent that isn't live becomes none, which ends the chain at this target.
    SetParent(*target, Lookup(parent) ? parent : nullptr);
}

EventTargetRef GetEventTargetParent(EventTargetRef ref)
{
    Target* target = Lookup(ref);
    return target ? target->parent : nullptr;
}

} // namespace macevents

namespace mac::testing {

void SetDefaultEventHandler(DefaultEventHandler handler) { state().defaultHandler = std::move(handler); }
std::vector<DefaultHandledEvent> DefaultHandledEvents() { return state().defaultLog.Events(); }
void ClearDefaultHandledEvents() { state().defaultLog.Clear(); }

ItemCount CountEventHandlers(EventTargetRef ref)
{
    Target* target = Lookup(ref);
    return target ? target->handlers.size() : 0;
}

ItemCount CountEventHandlers(EventTargetRef ref, UInt32 eventClass, UInt32 eventKind)
{
    Target* target = Lookup(ref);
    if (!target)
        return 0;
    return std::count_if(target->handlers.begin(), target->handlers.end(),
                         [&](const Installation* h) { return h->Takes(eventClass, eventKind); });
}

// Counts the table of installed handlers, so one that is removed but still held by a running
// dispatch is not included.
ItemCount CountAllEventHandlers() { return state().installations.size(); }

void FailEventHandlerInstallation(int after) { state().installationsBeforeFailure = after; }

void ForgetWindowEventTarget(WindowRef window) { macevents::DisposeWindowEventTarget(window); }

void ResetTargets()
{
    State& s = state();
    // Only handlers go. The targets, their parents and the window and object tables stay, so refs
    // that callers already hold keep working after a reset.
    s.targets.ForEach([](Target* target) { DropHandlers(*target); });
    s.defaultHandler = nullptr;
    s.defaultLog.Clear();
    s.installationsBeforeFailure = -1;
}

} // namespace mac::testing
