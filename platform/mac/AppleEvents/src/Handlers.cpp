/*
 * Keeps the process's Apple event handlers in an application and a system table and runs the one
 * that fits an event. Installing, removing and querying use the exact class and ID pair, while
 * dispatch also tries wildcards. Events from QueuePending wait in the same shared state until
 * DispatchPendingAppleEvents dispatches them in order of arrival, without a reply. For an answer,
 * the caller builds a reply with NewReplyFor and hands it to Dispatch, which lets the handler fill
 * a copy and then takes that copy back.
 */
#include "Dispatch.h"

#include <mac/testing/AppleEvents.h>

#include <cstring>
#include <deque>
#include <map>
#include <utility>

namespace macae {
namespace {

struct Handler {
    AEEventHandlerUPP proc;
    SRefCon refcon;
};
using HandlerKey = std::pair<AEEventClass, AEEventID>;

struct HandlerState {
    std::map<HandlerKey, Handler> application;
    std::map<HandlerKey, Handler> system;
    std::deque<Node> pending;
};

HandlerState& handlers()
{
    static HandlerState s;
    return s;
}

std::map<HandlerKey, Handler>& TableOf(Boolean isSysHandler)
{
    return isSysHandler ? handlers().system : handlers().application;
}

// Tries all four keys in the application table before the system table, so an application handler
// for any class and any ID beats an exact system handler. The result points into the map and is
// valid only until that entry is removed.
const Handler* FindHandler(AEEventClass eventClass, AEEventID eventID)
{
    const HandlerKey keys[] = {{eventClass, eventID}, {eventClass, typeWildCard}, {typeWildCard, eventID},
                               {typeWildCard, typeWildCard}};
    for (auto* table : {&handlers().application, &handlers().system})
        for (const HandlerKey& key : keys)
            if (auto found = table->find(key); found != table->end())
                return &found->second;
    return nullptr;
}

} // namespace

Node NewReplyFor(const Node& event)
{
    AEReturnID returnID = 0;
    AETransactionID transactionID = 0;
    // A missing attribute, or one that is not exactly 2 bytes long, leaves the ID 0; the 4-byte
    // transaction ID follows the same rule.
    if (const Entry* e = FindKey(event.attributes, keyReturnIDAttr); e && e->second.bytes.size() == 2)
        std::memcpy(&returnID, e->second.bytes.data(), 2);
    if (const Entry* e = FindKey(event.attributes, keyTransactionIDAttr); e && e->second.bytes.size() == 4)
        std::memcpy(&transactionID, e->second.bytes.data(), 4);
    return NewEventNode(kCoreEventClass, kAEAnswer, Node{}, returnID, transactionID);
}

OSErr Dispatch(const Node& event, Node* reply)
{
    const Handler* handler = FindHandler(CodeAttribute(event, keyEventClassAttr), CodeAttribute(event, keyEventIDAttr));
    OSErr result = errAEEventNotHandled;
    AppleEvent replyDesc;
    AEInitializeDesc(&replyDesc);
    if (reply)
        SetDesc(&replyDesc, *reply);
    if (handler) {
        AppleEvent eventDesc;
        SetDesc(&eventDesc, event);
        Handler call = *handler;  // the handler may remove itself
        result = call.proc(&eventDesc, &replyDesc, call.refcon);
        AEDisposeDesc(&eventDesc);
    }
    if (reply) {
        // The handler worked on the descriptor's copy, so its answer reaches the caller only here.
        // If it left no event there, the reply passed in stays as it was.
        if (const Node* answered = NodeOf(&replyDesc); answered && answered->kind == Node::Kind::Event)
            *reply = *answered;
        // An error number set by the handler is kept. Otherwise a failure, including
        // errAEEventNotHandled when no handler was found, is widened to 4 bytes and stored.
        if (result != noErr && !FindKey(reply->items, keyErrorNumber)) {
            SInt32 error = result;
            Node number;
            number.type = typeSInt32;
            number.bytes.assign(reinterpret_cast<uint8_t*>(&error), reinterpret_cast<uint8_t*>(&error) + 4);
            PutKey(reply->items, keyErrorNumber, std::move(number));
        }
    }
    AEDisposeDesc(&replyDesc);
    return result;
}

void QueuePending(Node event) { handlers().pending.push_back(std::move(event)); }

} // namespace macae

OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                            SRefCon handlerRefcon, Boolean isSysHandler)
{
    if (!handler)
        return paramErr;
    // Installing again for the same pair replaces the earlier handler and refcon.
    macae::TableOf(isSysHandler)[{theAEEventClass, theAEEventID}] = {handler, handlerRefcon};
    return noErr;
}

OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler)
{
    auto& table = macae::TableOf(isSysHandler);
    auto found = table.find({theAEEventClass, theAEEventID});
    // A null handler removes whatever is installed; a non-null one must match the installed proc.
    if (found == table.end() || (handler && found->second.proc != handler))
        return errAEHandlerNotFound;
    table.erase(found);
    return noErr;
}

OSErr AEGetEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID, AEEventHandlerUPP* handler,
                        SRefCon* handlerRefcon, Boolean isSysHandler)
{
    auto& table = macae::TableOf(isSysHandler);
    auto found = table.find({theAEEventClass, theAEEventID});
    if (found == table.end())
        return errAEHandlerNotFound;
    if (handler)
        *handler = found->second.proc;
    if (handlerRefcon)
        *handlerRefcon = found->second.refcon;
    return noErr;
}

namespace mac::testing {

int DispatchPendingAppleEvents()
{
    int count = 0;
    auto& pending = macae::handlers().pending;
    // The limit ends the loop even if handlers keep queueing new events: with 10001 waiting, 10000
    // are dispatched and one stays queued.
    while (!pending.empty() && count < 10000) {
        macae::Node event = std::move(pending.front());
        // Removed before dispatch, so a handler may queue events or dispatch the rest itself
        // without meeting this one again.
        pending.pop_front();
        macae::Dispatch(event, nullptr);
        ++count;
    }
    return count;
}

void ResetAppleEvents()
{
    macae::handlers() = macae::HandlerState{};
}

} // namespace mac::testing
