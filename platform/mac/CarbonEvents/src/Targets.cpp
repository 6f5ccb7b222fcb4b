// Targets, handler stacks and the dispatch of one event along its handler chain.
#include "EventObject.h"

#include <mac/carbonevents/ObjectTargets.h>
#include <mac/testing/CarbonEvents.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_set>

namespace {

struct Installation {
    EventTargetRef target;
    EventHandlerUPP proc;
    void* userData;
    std::vector<EventTypeSpec> types;
    bool removed = false;

    bool Takes(UInt32 eventClass, UInt32 eventKind) const
    {
        return std::any_of(types.begin(), types.end(), [&](const EventTypeSpec& spec) {
            return spec.eventClass == eventClass && spec.eventKind == eventKind;
        });
    }
};
using InstallationPtr = std::shared_ptr<Installation>;

enum class TargetKind { Dispatcher, Application, Window, Object };

struct Target {
    TargetKind kind;
    const void* object;
    EventTargetRef parent;
    std::vector<InstallationPtr> handlers;  // latest installed first
    std::unordered_set<EventTargetRef> children;  // targets whose parent this is
};

// One dispatch in progress: the matching handlers in order, then the end of the chain.
struct CallState {
    std::vector<InstallationPtr> chain;
    size_t next = 0;
    bool endReached = false;
    EventTargetRef target;
    TargetKind kind;
};

struct State {
    std::map<EventTargetRef, std::unique_ptr<Target>> targets;
    std::map<const void*, EventTargetRef> objectTargets;
    std::map<WindowRef, EventTargetRef> windowTargets;
    std::map<EventHandlerRef, InstallationPtr> installations;
    std::vector<CallState*> activeCalls;
    EventTargetRef dispatcher = nullptr;
    EventTargetRef application = nullptr;
    mac::testing::DefaultEventHandler defaultHandler;
    std::vector<mac::testing::DefaultHandledEvent> defaultLog;
    int installationsBeforeFailure = -1;  // -1: none fails
};

State& state()
{
    static State s;
    return s;
}

Target* Lookup(EventTargetRef ref)
{
    auto found = state().targets.find(ref);
    return found == state().targets.end() ? nullptr : found->second.get();
}

// Parent links are kept both ways, so that disposing of a target finds its children at once.
void SetParent(EventTargetRef ref, Target& target, EventTargetRef parent)
{
    if (Target* old = Lookup(target.parent))
        old->children.erase(ref);
    target.parent = parent;
    if (Target* now = Lookup(parent))
        now->children.insert(ref);
}

EventTargetRef NewTarget(TargetKind kind, const void* object, EventTargetRef parent)
{
    auto target = std::make_unique<Target>(Target{kind, object, nullptr, {}, {}});
    auto ref = reinterpret_cast<EventTargetRef>(target.get());
    Target& made = *target;
    state().targets.emplace(ref, std::move(target));
    SetParent(ref, made, parent);
    return ref;
}

void EnsureStandardTargets()
{
    State& s = state();
    if (!s.application)
        s.application = NewTarget(TargetKind::Application, nullptr, nullptr);
    if (!s.dispatcher)
        s.dispatcher = NewTarget(TargetKind::Dispatcher, nullptr, nullptr);
}

void DropHandlers(Target& target)
{
    for (auto& installation : target.handlers) {
        installation->removed = true;
        state().installations.erase(reinterpret_cast<EventHandlerRef>(installation.get()));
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
    std::unordered_set<EventTargetRef> children = std::move(target->children);
    target->children.clear();
    for (EventTargetRef child : children)
        if (Target* entry = Lookup(child)) {
            entry->parent = nullptr;
            SetParent(child, *entry, ref == state().application ? nullptr : state().application);
        }
    SetParent(ref, *target, nullptr);
    state().targets.erase(ref);
}

// Where the dispatcher sends an event that its own handlers passed on.
EventTargetRef DestinationOf(EventRef event)
{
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
    if (call.endReached)
        return eventNotHandledErr;
    call.endReached = true;
    if (call.kind == TargetKind::Dispatcher)
        return SendEventToEventTarget(event, DestinationOf(event));
    State& s = state();
    s.defaultLog.push_back({GetEventClass(event), GetEventKind(event), macevents::CommandIDOf(event),
                            call.target});
    if (s.defaultHandler) {
        auto handler = s.defaultHandler;  // the handler may replace itself
        return handler(event, call.target);
    }
    return eventNotHandledErr;
}

OSStatus RunChain(CallState& call, EventRef event)
{
    while (call.next < call.chain.size()) {
        InstallationPtr installation = call.chain[call.next++];
        if (installation->removed)
            continue;
        OSStatus result = installation->proc(reinterpret_cast<EventHandlerCallRef>(&call), event,
                                             installation->userData);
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

EventTargetRef GetWindowEventTarget(WindowRef window)
{
    if (!window)
        return nullptr;
    EnsureStandardTargets();
    auto& windows = state().windowTargets;
    auto found = windows.find(window);
    if (found != windows.end())
        return found->second;
    EventTargetRef target = NewTarget(TargetKind::Window, window, state().application);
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
    if (int& left = state().installationsBeforeFailure; left >= 0 && left-- == 0)
        return memFullErr;
    auto installation = std::make_shared<Installation>(
        Installation{targetRef, handler, userData, std::vector<EventTypeSpec>(list, list + numTypes)});
    target->handlers.insert(target->handlers.begin(), installation);
    auto ref = reinterpret_cast<EventHandlerRef>(installation.get());
    state().installations.emplace(ref, installation);
    if (outRef)
        *outRef = ref;
    return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef ref)
{
    auto& installations = state().installations;
    auto found = installations.find(ref);
    if (found == installations.end())
        return paramErr;
    InstallationPtr installation = found->second;
    installation->removed = true;
    installations.erase(found);
    if (Target* target = Lookup(installation->target)) {
        auto& handlers = target->handlers;
        handlers.erase(std::remove(handlers.begin(), handlers.end(), installation), handlers.end());
    }
    return noErr;
}

OSStatus AddEventTypesToHandler(EventHandlerRef ref, ItemCount numTypes, const EventTypeSpec* list)
{
    auto found = state().installations.find(ref);
    if (found == state().installations.end() || !ValidTypes(numTypes, list))
        return paramErr;
    auto& types = found->second->types;
    for (ItemCount i = 0; i < numTypes; ++i)
        if (!found->second->Takes(list[i].eventClass, list[i].eventKind))
            types.push_back(list[i]);
    return noErr;
}

OSStatus RemoveEventTypesFromHandler(EventHandlerRef ref, ItemCount numTypes, const EventTypeSpec* list)
{
    auto found = state().installations.find(ref);
    if (found == state().installations.end() || !ValidTypes(numTypes, list))
        return paramErr;
    auto& types = found->second->types;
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
    for (Target* t = target; t; t = Lookup(t->parent))
        for (const auto& installation : t->handlers)
            if (installation->Takes(eventClass, eventKind))
                call.chain.push_back(installation);
    RetainEvent(event);  // a handler may release the caller's reference
    auto& active = state().activeCalls;
    active.push_back(&call);
    OSStatus result = RunChain(call, event);
    active.erase(std::find(active.begin(), active.end(), &call));
    ReleaseEvent(event);
    return result;
}

OSStatus CallNextEventHandler(EventHandlerCallRef callRef, EventRef event)
{
    auto& active = state().activeCalls;
    auto* call = reinterpret_cast<CallState*>(callRef);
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
    if (EventTargetRef existing = FindObjectEventTarget(object))
        return existing;
    EventTargetRef target = NewTarget(TargetKind::Object, object, Lookup(parent) ? parent : nullptr);
    state().objectTargets.emplace(object, target);
    return target;
}

void DisposeObjectEventTarget(EventTargetRef ref)
{
    Target* target = Lookup(ref);
    if (!target || target->kind != TargetKind::Object)
        return;
    state().objectTargets.erase(target->object);
    DisposeTarget(ref);
}

EventTargetRef FindObjectEventTarget(const void* object)
{
    auto found = state().objectTargets.find(object);
    return found == state().objectTargets.end() ? nullptr : found->second;
}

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
    for (EventTargetRef p = parent; p; p = Lookup(p) ? Lookup(p)->parent : nullptr)
        if (p == ref)
            return;  // no cycles
    SetParent(ref, *target, Lookup(parent) ? parent : nullptr);
}

EventTargetRef GetEventTargetParent(EventTargetRef ref)
{
    Target* target = Lookup(ref);
    return target ? target->parent : nullptr;
}

} // namespace macevents

namespace mac::testing {

void SetDefaultEventHandler(DefaultEventHandler handler) { state().defaultHandler = std::move(handler); }
std::vector<DefaultHandledEvent> DefaultHandledEvents() { return state().defaultLog; }
void ClearDefaultHandledEvents() { state().defaultLog.clear(); }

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
                         [&](const InstallationPtr& h) { return h->Takes(eventClass, eventKind); });
}

ItemCount CountAllEventHandlers() { return state().installations.size(); }

void FailEventHandlerInstallation(int after) { state().installationsBeforeFailure = after; }

void ForgetWindowEventTarget(WindowRef window) { macevents::DisposeWindowEventTarget(window); }

void ResetTargets()
{
    State& s = state();
    for (auto& [ref, target] : s.targets)
        DropHandlers(*target);
    s.defaultHandler = nullptr;
    s.defaultLog.clear();
    s.installationsBeforeFailure = -1;
}

} // namespace mac::testing
