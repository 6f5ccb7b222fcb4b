// The queue hands events out by priority, first in first out within one priority.
#include <mac/CarbonEvents.h>
#include <mac/testing/CarbonEvents.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Posts events to the current queue and checks their order, reference counts and delivery.
// NewCommand returns an event whose one reference belongs to the caller; Post gives that up once
// the event is queued, and QueuedCommands lists the waiting ids from the front. Pumping sends
// events through the dispatcher to their window or the application, and unhandled ones end at the
// host. The queue and handlers are shared state, so the fixture resets them on both sides of a
// test.
EventRef NewCommand(UInt32 id)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeUserEvent, &event);
    HICommand command{0, id, {nullptr, 0}};
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    return event;
}

void Post(UInt32 id, EventPriority priority)
{
    EventRef event = NewCommand(id);
    EXPECT_EQ(noErr, PostEventToQueue(GetCurrentEventQueue(), event, priority));
    // The queue holds its own reference, so the event stays alive after this.
    ReleaseEvent(event);
}

// Looks at the queue without taking events out, so a test can still count or pump them afterwards.
std::vector<UInt32> QueuedCommands()
{
    std::vector<UInt32> ids;
    for (const auto& posted : mac::testing::PostedEvents())
        ids.push_back(posted.commandID);
    return ids;
}

struct QueueTest : ::testing::Test {
    void SetUp() override { mac::testing::ResetCarbonEvents(); }
    void TearDown() override { mac::testing::ResetCarbonEvents(); }
};

TEST_F(QueueTest, HigherPriorityGoesFirstAndEqualPrioritiesKeepTheirOrder)
{
    Post('low1', kEventPriorityLow);
    Post('std1', kEventPriorityStandard);
    Post('hig1', kEventPriorityHigh);
    Post('std2', kEventPriorityStandard);
    Post('hig2', kEventPriorityHigh);
    // The high pair overtakes the standard events posted before it while keeping its own order,
    // and low1, posted first, comes last.
    EXPECT_EQ((std::vector<UInt32>{'hig1', 'hig2', 'std1', 'std2', 'low1'}), QueuedCommands());
    EXPECT_EQ(kEventPriorityHigh, mac::testing::PostedEvents()[0].priority);
    // Posted to the current queue but counted on the main one: here both give the same queue.
    EXPECT_EQ(5u, GetNumEventsInQueue(GetMainEventQueue()));
}

TEST_F(QueueTest, PumpDeliversToTheDispatcherAndThenTheHost)
{
    Post('TRNT', kEventPriorityHigh);
    EXPECT_EQ(1, mac::testing::PumpEvents());
    auto defaults = mac::testing::DefaultHandledEvents();
    ASSERT_EQ(1u, defaults.size());
    EXPECT_EQ('TRNT', defaults[0].commandID);
    // The event names no window, so the dispatcher passes it on to the application.
    EXPECT_EQ(GetApplicationEventTarget(), defaults[0].target);
    EXPECT_EQ(0u, GetNumEventsInQueue(GetMainEventQueue()));
}

OSStatus PostAnotherOnce(EventHandlerCallRef, EventRef, void* data)
{
    auto* left = static_cast<int*>(data);
    // The countdown belongs to the test and drops on each call: with 2 at the start, the first two
    // calls post another event and the third posts none.
    if ((*left)-- > 0)
        Post('more', kEventPriorityStandard);
    return noErr;
}

TEST_F(QueueTest, EventsPostedWhilePumpingArePumpedToo)
{
    int left = 2;
    const EventTypeSpec spec{kEventClassCommand, kEventCommandProcess};
    InstallEventHandler(GetApplicationEventTarget(), PostAnotherOnce, 1, &spec, &left, nullptr);
    Post('init', kEventPriorityStandard);
    // The initial event and the two posted by the handler make 3; the second pump finds an empty
    // queue.
    EXPECT_EQ(3, mac::testing::PumpEvents());
    EXPECT_EQ(0, mac::testing::PumpEvents());
}

TEST_F(QueueTest, AnEventIsQueuedOnceAndCanBeTakenOut)
{
    EventRef event = NewCommand('abcd');
    ASSERT_EQ(noErr, PostEventToQueue(GetCurrentEventQueue(), event, kEventPriorityStandard));
    EXPECT_TRUE(IsEventInQueue(GetCurrentEventQueue(), event));
    // One reference is the test's and one the queue's.
    EXPECT_EQ(2u, GetEventRetainCount(event));
    // Refused even with another priority, so posting again cannot move an event forward.
    EXPECT_EQ(eventAlreadyPostedErr, PostEventToQueue(GetCurrentEventQueue(), event, kEventPriorityHigh));
    EXPECT_EQ(noErr, RemoveEventFromQueue(GetCurrentEventQueue(), event));
    EXPECT_FALSE(IsEventInQueue(GetCurrentEventQueue(), event));
    // Removal gave back the queue's reference alone; the test still has to release its own.
    EXPECT_EQ(1u, GetEventRetainCount(event));
    EXPECT_EQ(eventNotInQueueErr, RemoveEventFromQueue(GetCurrentEventQueue(), event));
    ReleaseEvent(event);
}

TEST_F(QueueTest, InvalidPostsAreRefused)
{
    EventRef event = NewCommand('abcd');
    EXPECT_EQ(paramErr, PostEventToQueue(nullptr, event, kEventPriorityStandard));
    EXPECT_EQ(paramErr, PostEventToQueue(GetCurrentEventQueue(), nullptr, kEventPriorityStandard));
    // Carbon's priorities run from 0 for low to 2 for high, so 3 is the first value past them.
    EXPECT_EQ(paramErr, PostEventToQueue(GetCurrentEventQueue(), event, 3));
    EXPECT_EQ(0u, GetNumEventsInQueue(GetCurrentEventQueue()));
    ReleaseEvent(event);
}

TEST_F(QueueTest, DrivenClickPostsDownAndUpWithTheirParameters)
{
    WindowRef window = reinterpret_cast<WindowRef>(0x2000);
    mac::testing::PostClick({100, 200}, kEventMouseButtonPrimary, controlKey, window, {10, 20});
    auto posted = mac::testing::PostedEvents();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(kEventMouseDown, posted[0].eventKind);
    EXPECT_EQ(kEventMouseUp, posted[1].eventKind);
    Point mouse{};
    // The driven click also sets the global mouse position, before the events are pumped.
    GetGlobalMouse(&mouse);
    EXPECT_EQ(100, mouse.v);
    EXPECT_EQ(200, mouse.h);

    struct Seen { UInt32 modifiers; EventMouseButton button; Point local; WindowRef window; } seen{};
    // Captures nothing, so it converts to the plain function pointer the API takes; the results
    // travel through the user data instead.
    auto read = [](EventHandlerCallRef, EventRef e, void* data) -> OSStatus {
        auto* s = static_cast<Seen*>(data);
        GetEventParameter(e, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof s->modifiers, nullptr, &s->modifiers);
        GetEventParameter(e, kEventParamMouseButton, typeMouseButton, nullptr, sizeof s->button, nullptr, &s->button);
        GetEventParameter(e, kEventParamWindowMouseLocation, typeQDPoint, nullptr, sizeof s->local, nullptr, &s->local);
        GetEventParameter(e, kEventParamWindowRef, typeWindowRef, nullptr, sizeof s->window, nullptr, &s->window);
        return noErr;
    };
    // Registered for the down alone, so the up that follows cannot overwrite what was seen.
    const EventTypeSpec down{kEventClassMouse, kEventMouseDown};
    InstallEventHandler(GetEventDispatcherTarget(), read, 1, &down, &seen, nullptr);
    mac::testing::PumpEvents();
    EXPECT_EQ(controlKey, seen.modifiers);
    EXPECT_EQ(kEventMouseButtonPrimary, seen.button);
    EXPECT_EQ(10, seen.local.v);
    EXPECT_EQ(window, seen.window);
    // The fixture does not know this window, so the test drops its target itself.
    mac::testing::ForgetWindowEventTarget(window);
}

TEST_F(QueueTest, DrivenKeyReachesTheApplicationWithCharacterCodeAndModifiers)
{
    mac::testing::PostRawKey('k', 40, cmdKey | optionKey);
    struct Seen { char character; UInt32 keyCode, modifiers; } seen{0, 0, 0};
    auto read = [](EventHandlerCallRef, EventRef e, void* data) -> OSStatus {
        auto* s = static_cast<Seen*>(data);
        // The literal sizes 1 and 4 match the char and UInt32 fields they fill.
        GetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &s->character);
        GetEventParameter(e, kEventParamKeyCode, typeUInt32, nullptr, 4, nullptr, &s->keyCode);
        GetEventParameter(e, kEventParamKeyModifiers, typeUInt32, nullptr, 4, nullptr, &s->modifiers);
        return noErr;
    };
    const EventTypeSpec key{kEventClassKeyboard, kEventRawKeyDown};
    InstallEventHandler(GetApplicationEventTarget(), read, 1, &key, &seen, nullptr);
    // A count of 1 shows that the driven key posts a key down without a key up.
    EXPECT_EQ(1, mac::testing::PumpEvents());
    EXPECT_EQ('k', seen.character);
    EXPECT_EQ(40u, seen.keyCode);
    EXPECT_EQ(cmdKey | optionKey, seen.modifiers);
}

TEST_F(QueueTest, ThemeCursorIsRecorded)
{
    SetThemeCursor(kThemeWatchCursor);
    SetThemeCursor(kThemeArrowCursor);
    EXPECT_EQ(kThemeArrowCursor, mac::testing::CurrentThemeCursor());
    // Counts both calls above; the current cursor alone would not show the first.
    EXPECT_EQ(2, mac::testing::ThemeCursorChanges());
}

} // namespace
