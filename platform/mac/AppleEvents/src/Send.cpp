// AESend: the own process through its handler table, other processes through their sockets.
#include "Dispatch.h"
#include "Transport.h"

#include <mac/processes/Registry.h>

#include <cstring>
#include <unistd.h>

namespace macae {
namespace {

// The process an address names: its registry entry; procNotFound when there is none, and
// errAEUnknownAddressType for addresses of another kind.
OSErr ResolveAddress(const Node& address, macproc::ProcessEntry& entry)
{
    const auto& b = address.bytes;
    switch (address.type) {
    case typeProcessSerialNumber: {
        // The size must match exactly before the bytes are copied into the fixed-size value; the
        // other address types do the same.
        if (b.size() != sizeof(ProcessSerialNumber))
            return paramErr;
        ProcessSerialNumber psn;
        std::memcpy(&psn, b.data(), sizeof psn);
        return macproc::FindProcess(macproc::PidOf(psn), entry) ? OSErr(noErr) : OSErr(procNotFound);
    }
    case typeKernelProcessID: {
        if (b.size() != sizeof(pid_t))
            return paramErr;
        pid_t pid;
        std::memcpy(&pid, b.data(), sizeof pid);
        return macproc::FindProcess(pid, entry) ? OSErr(noErr) : OSErr(procNotFound);
    }
    case typeApplSignature: {
        if (b.size() != sizeof(OSType))
            return paramErr;
        OSType creator;
        std::memcpy(&creator, b.data(), sizeof creator);
        // Several processes may share a creator; the first one listed is taken.
        for (const auto& candidate : macproc::ListProcesses()) {
            if (candidate.creator == creator) {
                entry = candidate;
                return noErr;
            }
        }
        return procNotFound;
    }
    default:
        return errAEUnknownAddressType;
    }
}

// Only a missing or declining handler counts as a failed send. If a handler returns -50, the
// sender gets noErr, and Dispatch has put -50 in the reply unless the handler set its own error
// number.
OSErr ResultOfSend(OSErr handlerResult)
{
    return handlerResult == errAEEventNotHandled ? OSErr(errAEEventNotHandled) : OSErr(noErr);
}

} // namespace
} // namespace macae

using macae::Node;

OSErr AESend(const AppleEvent* theAppleEvent, AppleEvent* reply, AESendMode sendMode, AESendPriority,
             long timeOutInTicks, AEIdleUPP, AEFilterUPP)
{
    // Done before any check, so each early error return leaves the caller a null descriptor as
    // reply.
    if (reply)
        AEInitializeDesc(reply);
    const Node* event = macae::NodeOf(theAppleEvent);
    if (!theAppleEvent)
        return paramErr;
    if (!event || event->kind != Node::Kind::Event)
        return errAENotAppleEvent;
    // The low two bits hold the reply mode and the rest are other flags: 0x23 gives 3, which is
    // kAEWaitReply.
    AESendMode replyMode = sendMode & 0x3;
    if (replyMode == 0)
        return errAEUnknownSendMode;
    bool wantReply = replyMode == kAEWaitReply;
    if (wantReply && !reply)
        return paramErr;

    const macae::Entry* address = macae::FindKey(event->attributes, keyAddressAttr);
    if (!address)
        return errAEUnknownAddressType;
    macproc::ProcessEntry target;
    if (OSErr err = macae::ResolveAddress(address->second, target))
        return err;

    // An event to the own process never goes through the socket, where this call would wait for a
    // reply that the same process has to serve.
    if (target.pid == getpid()) {
        if (!wantReply) {
            // Queues a copy of the event, so the caller may dispose of its own at once. The
            // handler runs later, in DispatchPendingAppleEvents, and its result is not reported
            // here.
            macae::QueuePending(*event);
            return noErr;
        }
        Node copy = *event;  // the handler may dispose of the caller's event
        Node answer = macae::NewReplyFor(copy);
        // The handler runs inside this call, so the time-out has no effect on this path.
        OSErr handlerResult = macae::Dispatch(copy, &answer);
        macae::SetDesc(reply, std::move(answer));
        return macae::ResultOfSend(handlerResult);
    }

    if (target.socketPath.empty())
        return procNotFound;
    Node answer;
    OSErr handlerResult = noErr;
    // The time-out goes over in milliseconds: 120 ticks become 2000. The answer and handler result
    // are filled only when a reply is wanted.
    OSErr err = macae::SendToSocket(target.socketPath, *event, wantReply,
                                    macae::TimeoutMilliseconds(timeOutInTicks), answer, handlerResult);
    if (err)
        return err;
    if (wantReply)
        macae::SetDesc(reply, std::move(answer));
    // Without a reply, noErr says only that the event was written to the socket, not that a
    // handler took it.
    return wantReply ? macae::ResultOfSend(handlerResult) : OSErr(noErr);
}
