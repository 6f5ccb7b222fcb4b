// Broadcasters and listeners: who hears what, and what survives the end of either side.
#include "pp/LBroadcaster.h"
#include "pp/LListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Notes each message before running the optional callback, so a callback that changes the
// listeners cannot lose the message being handled.
struct Recorder : LListener {
    std::vector<MessageT> heard;
    std::function<void()> onMessage;
    void ListenToMessage(MessageT message, void*) override
    {
        heard.push_back(message);
        if (onMessage)
            onMessage();
    }
};

TEST(Broadcaster, EveryListenerHearsOnceInOrderOfAdding)
{
    LBroadcaster broadcaster;
    // Declared after the broadcaster, the recorders are destroyed before it, so these tests also
    // end with listeners leaving a live broadcaster.
    Recorder first, second;
    std::vector<int> order;
    first.onMessage = [&] { order.push_back(1); };
    second.onMessage = [&] { order.push_back(2); };
    broadcaster.AddListener(&first);
    broadcaster.AddListener(&second);
    broadcaster.AddListener(&first);  // a second add is ignored
    broadcaster.BroadcastMessage('prop');
    // The order vector catches both a wrong sequence and a repeated call: had the second add
    // counted, it would hold a third entry.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(first.heard, (std::vector<MessageT>{'prop'}));
}

TEST(Broadcaster, StoppedBroadcasterAndStoppedListenerSendAndHearNothing)
{
    LBroadcaster broadcaster;
    Recorder listener;
    broadcaster.AddListener(&listener);
    broadcaster.StopBroadcasting();
    broadcaster.BroadcastMessage(1);
    broadcaster.StartBroadcasting();
    listener.StopListening();
    broadcaster.BroadcastMessage(2);
    listener.StartListening();
    broadcaster.BroadcastMessage(3);
    // Message 1 meets a stopped broadcaster and message 2 a stopped listener. Neither is kept for
    // delivery after the restart, so only 3 arrives.
    EXPECT_EQ(listener.heard, (std::vector<MessageT>{3}));
}

TEST(Broadcaster, ListenerRemovedWhileBroadcastingHearsNothingMore)
{
    LBroadcaster broadcaster;
    Recorder first, second;
    // The removal happens inside the broadcast, before second has had its turn. BroadcastMessage
    // must therefore cope with its list changing while it is going through it, and must not call a
    // listener already taken out.
    first.onMessage = [&] { broadcaster.RemoveListener(&second); };
    broadcaster.AddListener(&first);
    broadcaster.AddListener(&second);
    broadcaster.BroadcastMessage(7);
    EXPECT_TRUE(second.heard.empty());
}

TEST(Broadcaster, EitherSideMayEndFirst)
{
    // Declared outside the block so that it outlives the first broadcaster and is destroyed only
    // at the end of the test.
    Recorder listener;
    {
        LBroadcaster broadcaster;
        broadcaster.AddListener(&listener);
    }  // the listener forgets the broadcaster; its own end must not touch it
    // On the heap, this broadcaster outlives shortLived, which covers the opposite order of
    // ending.
    auto broadcaster = std::make_unique<LBroadcaster>();
    {
        Recorder shortLived;
        broadcaster->AddListener(&shortLived);
    }
    broadcaster->BroadcastMessage(1);  // the ended listener is no longer called
    // The long-lived listener was added only to the first broadcaster, so this one must not list
    // it.
    EXPECT_FALSE(broadcaster->HasListener(&listener));
}

}  // namespace
