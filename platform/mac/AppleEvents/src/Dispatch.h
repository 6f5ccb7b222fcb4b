// The handler table and the running of one event through it.
#pragma once

#include "Node.h"

#include <mac/AppleEvents.h>

namespace macae {

// Runs the handler of the event with a reply event (or a null reply); a handler's error goes into
// the reply as keyErrorNumber. Answers the handler's result, errAEEventNotHandled without handler.
OSErr Dispatch(const Node& event, Node* reply);
// The reply event that belongs to a request.
Node NewReplyFor(const Node& event);
// Events sent to the own process without awaiting a reply.
void QueuePending(Node event);

} // namespace macae
