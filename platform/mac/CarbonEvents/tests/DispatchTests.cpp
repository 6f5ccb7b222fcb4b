// Handlers run latest first along the target and its parents, pass events on with
// CallNextEventHandler or eventNotHandledErr, and end at the host's standard handling.
#include <mac/CarbonEvents.h>
#include <mac/carbonevents/ObjectTargets.h>
#include <mac/testing/CarbonEvents.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives event dispatch through handlers that log their names into this shared list, so a test can
// compare the order of calls with the one it expects. Tests install Record with the address of a
// Behaviour as user data, send or pump an event, then read the log and the host's list of events
// that reached standard handling. The behaviours are locals of the tests, so they must stay alive
// until the last dispatch that can reach them. The fixture resets the shared event state before
// and after a test; otherwise handlers left by one test would run in the next.
std::vector<std::string> calls;

// Handed to the handler by address and read at call time, so a test may still change it after
// installing, as the long-chain test does.
struct Behaviour {
    // Borrowed, so the text must live as long as the handler can run.
    const char* name;
    enum { Handle, PassOn, CallNext, RemoveOther } action;
    // Read for RemoveOther alone; null is fine for the other actions.
    EventHandlerRef other = nullptr;
};

// Logs the name before acting, so the list shows the order of entry even when later handlers run
// nested inside CallNext.
OSStatus Record(EventHandlerCallRef call, EventRef event, void* data)
{
    auto* behaviour = static_cast<Behaviour*>(data);
    calls.push_back(behaviour->name);
    switch (behaviour->action) {
    case Behaviour::Handle: return noErr;
    case Behaviour::PassOn: return eventNotHandledErr;
    case Behaviour::CallNext: {
        // The rest of the chain runs inside this call, so its names land between this handler's
        // two entries, as in second, first, second after next.
        OSStatus result = CallNextEventHandler(call, event);
        calls.push_back(std::string(behaviour->name) + " after next");
        return result;
    }
    case Behaviour::RemoveOther:
        // The removal happens while the event is still travelling. Answering not handled
        // afterwards keeps the dispatch going, which shows whether the removed handler still runs.
        RemoveEventHandler(behaviour->other);
        return eventNotHandledErr;
    }
    // The four actions return inside the switch, so this only closes the path after it.
    return noErr;
}

const EventTypeSpec kUpdateStatus{kEventClassCommand, kEventCommandUpdateStatus};
const EventTypeSpec kProcess{kEventClassCommand, kEventCommandProcess};
// Just a distinct non-null key for a window target; the fixture creates no window behind it.
WindowRef const kWindow = reinterpret_cast<WindowRef>(0x1000);

struct DispatchTest : ::testing::Test {
    // References owned by the fixture: Command adds them and TearDown releases them, so a test can
    // create an event inline without keeping it.
    std::vector<EventRef> events;
    void SetUp() override
    {
        mac::testing::ResetCarbonEvents();
        // A plain global that the reset above cannot reach, so it needs clearing by itself.
        calls.clear();
    }
    void TearDown() override
    {
        for (EventRef e : events)
            ReleaseEvent(e);
        // Also runs after tests that made no target for this window or have already dropped it, so
        // it has to accept both.
        mac::testing::ForgetWindowEventTarget(kWindow);
        mac::testing::ResetCarbonEvents();
    }
    // The id travels in an HICommand under the direct object parameter, and the tests read it back
    // as the commandID of default-handled events.
    EventRef Command(UInt32 kind, UInt32 id)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassCommand, kind, 0, 0, &event);
        HICommand command{0, id, {nullptr, 0}};
        SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
        events.push_back(event);
        return event;
    }
    // A failure is recorded without ending the test, and the caller then gets a null reference.
    // The spec is a copy whose address serves as a list of one type.
    EventHandlerRef Install(EventTargetRef target, Behaviour& behaviour, EventTypeSpec spec = kProcess)
    {
        EventHandlerRef ref = nullptr;
        EXPECT_EQ(noErr, InstallEventHandler(target, NewEventHandlerUPP(Record), 1, &spec, &behaviour, &ref));
        return ref;
    }
};

// Both handlers claim the event, so the single entry tells which was asked first. The empty
// default list shows that handling also keeps the event from the host.
TEST_F(DispatchTest, LatestInstalledRunsFirstAndHandlingStopsTheChain)
{
    Behaviour first{"first", Behaviour::Handle}, second{"second", Behaviour::Handle};
    Install(GetApplicationEventTarget(), first);
    Install(GetApplicationEventTarget(), second);
    EXPECT_EQ(noErr, SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetApplicationEventTarget()));
    EXPECT_EQ((std::vector<std::string>{"second"}), calls);
    EXPECT_TRUE(mac::testing::DefaultHandledEvents().empty());
}

TEST_F(DispatchTest, CallNextRunsTheRestAndEndsAtTheHostsStandardHandling)
{
    Behaviour first{"first", Behaviour::PassOn}, second{"second", Behaviour::CallNext};
    Install(GetApplicationEventTarget(), first);
    Install(GetApplicationEventTarget(), second);
    // first passes the event on and the host does not handle it either; that answer travels back
    // through second's CallNextEventHandler to the sender.
    EXPECT_EQ(eventNotHandledErr,
              SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetApplicationEventTarget()));
    EXPECT_EQ((std::vector<std::string>{"second", "first", "second after next"}), calls);
    auto defaults = mac::testing::DefaultHandledEvents();
    ASSERT_EQ(1u, defaults.size());
    EXPECT_EQ(kEventClassCommand, defaults[0].eventClass);
    EXPECT_EQ(kEventCommandProcess, defaults[0].eventKind);
    EXPECT_EQ('abcd', defaults[0].commandID);
    EXPECT_EQ(GetApplicationEventTarget(), defaults[0].target);
}

TEST_F(DispatchTest, StandardHandlingAnswersWhatTheHostAnswers)
{
    // Replaces the host's answer, which is eventNotHandledErr in the other tests. No handler is
    // installed, so the noErr below can come only from here.
    mac::testing::SetDefaultEventHandler([](EventRef, EventTargetRef) { return OSStatus(noErr); });
    EXPECT_EQ(noErr, SendEventToEventTarget(Command(kEventCommandProcess, 'quit'), GetApplicationEventTarget()));
    EXPECT_EQ('quit', mac::testing::DefaultHandledEvents().at(0).commandID);
}

// A long-running process keeps the latest events that reached the standard handling, in order,
// however many went before.
TEST_F(DispatchTest, TheStandardHandlingLogKeepsTheLatestEventsInOrder)
{
    const UInt32 kLimit = 1024;
    // One below the limit, exactly at it, just past it and at three times the limit plus one,
    // which covers a growing log, a full one and long replacement.
    for (UInt32 rounds : {kLimit - 1, kLimit, kLimit + 5, 3 * kLimit + 1}) {
        SCOPED_TRACE(rounds);
        // SetUp runs once for the whole test, so entries of the previous round have to go here.
        mac::testing::ClearDefaultHandledEvents();
        for (UInt32 i = 1; i <= rounds; ++i) {
            // Made and released by hand, since Command would hold on to as many as 3073 events in
            // the last round until TearDown.
            EventRef event = nullptr;
            CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
            HICommand command{0, i, {nullptr, 0}};
            SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
            SendEventToEventTarget(event, GetApplicationEventTarget());
            ReleaseEvent(event);
        }
        auto defaults = mac::testing::DefaultHandledEvents();
        ASSERT_EQ(std::min(rounds, kLimit), defaults.size());
        // Ids count from 1, so the oldest kept is rounds - size + 1. With 1029 rounds and 1024
        // kept, entry 0 holds id 6 and the last entry holds 1029.
        for (size_t i = 0; i < defaults.size(); ++i)
            ASSERT_EQ(rounds - defaults.size() + 1 + i, defaults[i].commandID) << i;
    }
}

// The handler would claim whatever reached it, so an empty log after the process event proves it
// was passed over. Both events share one class, so the kind makes the difference.
TEST_F(DispatchTest, HandlersSeeOnlyTheirClassAndKind)
{
    Behaviour status{"status", Behaviour::Handle};
    Install(GetApplicationEventTarget(), status, kUpdateStatus);
    SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetApplicationEventTarget());
    EXPECT_TRUE(calls.empty());
    SendEventToEventTarget(Command(kEventCommandUpdateStatus, 'abcd'), GetApplicationEventTarget());
    EXPECT_EQ((std::vector<std::string>{"status"}), calls);
}

TEST_F(DispatchTest, WindowEventsPropagateToTheApplication)
{
    Behaviour window{"window", Behaviour::PassOn}, application{"application", Behaviour::Handle};
    Install(GetWindowEventTarget(kWindow), window);
    Install(GetApplicationEventTarget(), application);
    // The window's handler passes the event on, so it climbs to the application, whose noErr
    // becomes the result.
    EXPECT_EQ(noErr, SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetWindowEventTarget(kWindow)));
    EXPECT_EQ((std::vector<std::string>{"window", "application"}), calls);
    // Asking twice gives the same target, which lets tests fetch it anew instead of keeping it.
    EXPECT_EQ(GetWindowEventTarget(kWindow), GetWindowEventTarget(kWindow));
    EXPECT_EQ(nullptr, GetWindowEventTarget(nullptr));
}

TEST_F(DispatchTest, ChildrenOfADisposedTargetGoOnToTheApplication)
{
    // Used as four distinct addresses to hang targets on; the test does not read their values.
    int objects[4];
    EventTargetRef app = GetApplicationEventTarget();
    EventTargetRef parent = macevents::CreateObjectEventTarget(&objects[0], app);
    EventTargetRef child = macevents::CreateObjectEventTarget(&objects[1], parent);
    EventTargetRef movedAway = macevents::CreateObjectEventTarget(&objects[2], parent);
    EventTargetRef other = macevents::CreateObjectEventTarget(&objects[3], nullptr);
    // Moved before its first parent is disposed of, so that disposal must leave it alone, while
    // child is still attached and has to be handed on.
    macevents::SetEventTargetParent(movedAway, other);

    macevents::DisposeObjectEventTarget(parent);
    EXPECT_FALSE(macevents::IsLiveEventTarget(parent));
    EXPECT_EQ(macevents::GetEventTargetParent(child), app);
    EXPECT_EQ(macevents::GetEventTargetParent(movedAway), other);

    macevents::DisposeObjectEventTarget(other);
    // other was created with a null parent argument, yet its child ends up under the application
    // and not without a parent.
    EXPECT_EQ(macevents::GetEventTargetParent(movedAway), app);
    for (EventTargetRef t : {child, movedAway})
        macevents::DisposeObjectEventTarget(t);
}

TEST_F(DispatchTest, WindowThatGoesTakesItsHandlersAlong)
{
    Behaviour window{"window", Behaviour::Handle};
    EventHandlerRef ref = Install(GetWindowEventTarget(kWindow), window);
    mac::testing::ForgetWindowEventTarget(kWindow);
    // The handler went with its target, so the old reference is refused.
    EXPECT_EQ(paramErr, RemoveEventHandler(ref));
    // Asking for the target again gives one without the old handler.
    EXPECT_EQ(0u, mac::testing::CountEventHandlers(GetWindowEventTarget(kWindow)));
    SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetWindowEventTarget(kWindow));
    EXPECT_TRUE(calls.empty());
}

TEST_F(DispatchTest, RemovedHandlerIsNoLongerCalledNorCounted)
{
    Behaviour first{"first", Behaviour::Handle};
    EventHandlerRef ref = Install(GetApplicationEventTarget(), first);
    EXPECT_EQ(1u, mac::testing::CountEventHandlers(GetApplicationEventTarget()));
    EXPECT_EQ(1u, mac::testing::CountEventHandlers(GetApplicationEventTarget(), kEventClassCommand, kEventCommandProcess));
    // The count can be narrowed to a class and kind. The handler was installed for kProcess, so
    // the same class with another kind gives 0.
    EXPECT_EQ(0u, mac::testing::CountEventHandlers(GetApplicationEventTarget(), kEventClassCommand, kEventCommandUpdateStatus));
    EXPECT_EQ(noErr, RemoveEventHandler(ref));
    EXPECT_EQ(0u, mac::testing::CountEventHandlers(GetApplicationEventTarget()));
    SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetApplicationEventTarget());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(paramErr, RemoveEventHandler(ref));
}

// One handler on each of three targets. The count falls from 3 to 2 with the window, to 1 with the
// removal, and to 0 when the reset drops the dispatcher's.
TEST_F(DispatchTest, EveryLiveHandlerIsCountedUntilRemovedOrItsTargetGoes)
{
    Behaviour any{"any", Behaviour::PassOn};
    EventHandlerRef app = Install(GetApplicationEventTarget(), any);
    Install(GetEventDispatcherTarget(), any);
    Install(GetWindowEventTarget(kWindow), any);
    EXPECT_EQ(3u, mac::testing::CountAllEventHandlers());
    mac::testing::ForgetWindowEventTarget(kWindow);
    EXPECT_EQ(2u, mac::testing::CountAllEventHandlers());
    RemoveEventHandler(app);
    EXPECT_EQ(1u, mac::testing::CountAllEventHandlers());
    mac::testing::ResetCarbonEvents();
    EXPECT_EQ(0u, mac::testing::CountAllEventHandlers());
}

TEST_F(DispatchTest, AnInjectedFailureRefusesOneInstallationOnly)
{
    Behaviour any{"any", Behaviour::PassOn};
    // The argument is the number of installations to let through first: with 1, the first
    // succeeds, the second fails and the third works again.
    mac::testing::FailEventHandlerInstallation(1);
    EventTypeSpec spec = kProcess;
    EventHandlerRef refs[3] = {};
    OSStatus results[3];
    // Calls the API directly because Install expects noErr and would report the injected failure.
    for (int i = 0; i < 3; ++i)
        results[i] = InstallEventHandler(GetApplicationEventTarget(), NewEventHandlerUPP(Record), 1, &spec, &any,
                                         &refs[i]);
    EXPECT_EQ(noErr, results[0]);
    EXPECT_EQ(memFullErr, results[1]);
    EXPECT_EQ(nullptr, refs[1]);
    EXPECT_EQ(noErr, results[2]);
    EXPECT_EQ(2u, mac::testing::CountAllEventHandlers());
}

TEST_F(DispatchTest, HandlerRemovedDuringDispatchIsSkipped)
{
    // Installed first and therefore due to run second, after the remover has taken it out.
    Behaviour victim{"victim", Behaviour::Handle};
    EventHandlerRef victimRef = Install(GetApplicationEventTarget(), victim);
    Behaviour remover{"remover", Behaviour::RemoveOther, victimRef};
    Install(GetApplicationEventTarget(), remover);
    SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetApplicationEventTarget());
    EXPECT_EQ((std::vector<std::string>{"remover"}), calls);
    // With the victim skipped nobody handles the event, so it goes on to the host.
    EXPECT_EQ(1u, mac::testing::DefaultHandledEvents().size());
}

// Many handlers on a target and its parent, each taking many kinds: all run latest first along
// the chain, those removed by an earlier one during the dispatch are skipped, and every one goes
// with its target.
TEST_F(DispatchTest, LongChainsRunInOrderAndSkipWhatADispatchRemoved)
{
    EventTargetRef window = GetWindowEventTarget(kWindow);
    std::vector<EventTypeSpec> kinds;
    for (UInt32 kind = 100; kind < 110; ++kind)
        kinds.push_back({kEventClassCommand, kind});
    kinds.push_back(kProcess);
    std::vector<Behaviour> behaviours(30);
    // Sized up front and not resized later, so the c_str pointers kept in the behaviours stay
    // valid.
    std::vector<std::string> names(30), expected;
    std::vector<EventHandlerRef> refs(30);
    for (size_t i = 0; i < behaviours.size(); ++i) {
        // Handlers 0 to 14 go on the application and 15 to 29 on the window.
        names[i] = (i < 15 ? "app " : "window ") + std::to_string(i);
        behaviours[i] = {names[i].c_str(), Behaviour::PassOn};
        ASSERT_EQ(noErr, InstallEventHandler(i < 15 ? GetApplicationEventTarget() : window,
                                             NewEventHandlerUPP(Record), kinds.size(), kinds.data(),
                                             &behaviours[i], &refs[i]));
    }
    behaviours[29].action = Behaviour::RemoveOther;  // the first to run takes out a later one
    behaviours[29].other = refs[20];
    // The window comes before its parent, newest first in both: 29 down to 15 without 20, then 14
    // down to 0, which makes 29 calls.
    for (int i = 29; i >= 15; --i)
        if (i != 20)
            expected.push_back(names[size_t(i)]);
    for (int i = 14; i >= 0; --i)
        expected.push_back(names[size_t(i)]);
    EXPECT_EQ(eventNotHandledErr, SendEventToEventTarget(Command(kEventCommandProcess, 'long'), window));
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(29u, mac::testing::CountAllEventHandlers());
    // Kind 105 was not sent, but the 15 window handlers all registered for it; without number 20,
    // 14 remain.
    EXPECT_EQ(14u, mac::testing::CountEventHandlers(window, kEventClassCommand, 105));
    mac::testing::ForgetWindowEventTarget(kWindow);
    // The window takes its 14 handlers along and leaves the application's 15.
    EXPECT_EQ(15u, mac::testing::CountAllEventHandlers());
}

TEST_F(DispatchTest, AddedAndRemovedTypesChangeWhatAHandlerSees)
{
    Behaviour handler{"handler", Behaviour::Handle};
    EventHandlerRef ref = Install(GetApplicationEventTarget(), handler);
    EXPECT_EQ(noErr, AddEventTypesToHandler(ref, 1, &kUpdateStatus));
    SendEventToEventTarget(Command(kEventCommandUpdateStatus, 'abcd'), GetApplicationEventTarget());
    // From here the handler takes update status alone, so the process event below goes unseen and
    // the log keeps its one entry.
    EXPECT_EQ(noErr, RemoveEventTypesFromHandler(ref, 1, &kProcess));
    SendEventToEventTarget(Command(kEventCommandProcess, 'abcd'), GetApplicationEventTarget());
    EXPECT_EQ((std::vector<std::string>{"handler"}), calls);
}

TEST_F(DispatchTest, DispatcherPassesEventsToTheirWindowThenTheApplication)
{
    Behaviour dispatcher{"dispatcher", Behaviour::CallNext}, window{"window", Behaviour::PassOn};
    const EventTypeSpec mouseDown{kEventClassMouse, kEventMouseDown};
    Install(GetEventDispatcherTarget(), dispatcher, mouseDown);
    Install(GetWindowEventTarget(kWindow), window, mouseDown);
    mac::testing::PostClick({50, 60}, kEventMouseButtonSecondary, 0, kWindow, {20, 30});
    // The click posts a down and an up. The handlers take the down alone, so the up leaves no name
    // in the log but still reaches the host.
    EXPECT_EQ(2, mac::testing::PumpEvents());
    EXPECT_EQ((std::vector<std::string>{"dispatcher", "window", "dispatcher after next"}), calls);
    auto defaults = mac::testing::DefaultHandledEvents();
    ASSERT_EQ(2u, defaults.size());
    EXPECT_EQ(kEventMouseDown, defaults[0].eventKind);
    // The recorded target is the window's, although the event entered at the dispatcher.
    EXPECT_EQ(GetWindowEventTarget(kWindow), defaults[0].target);
    EXPECT_EQ(kEventMouseUp, defaults[1].eventKind);
}

TEST_F(DispatchTest, ProcessHICommandSendsACommandEventToTheApplication)
{
    Behaviour application{"application", Behaviour::PassOn};
    Install(GetApplicationEventTarget(), application);
    HICommand command{0, 'quit', {nullptr, 0}};
    // The dispatch runs within the call and its result comes back to the caller, so not handled is
    // an ordinary answer here.
    EXPECT_EQ(eventNotHandledErr, ProcessHICommand(&command));
    EXPECT_EQ((std::vector<std::string>{"application"}), calls);
    EXPECT_EQ('quit', mac::testing::DefaultHandledEvents().at(0).commandID);
    EXPECT_EQ(paramErr, ProcessHICommand(nullptr));
}

TEST_F(DispatchTest, InvalidInstallationsAndCallsAreRefused)
{
    Behaviour handler{"handler", Behaviour::Handle};
    // Starts non-null to show that a refused installation clears the output.
    EventHandlerRef ref = reinterpret_cast<EventHandlerRef>(0x1234);
    EXPECT_EQ(paramErr, InstallEventHandler(nullptr, Record, 1, &kProcess, &handler, &ref));
    EXPECT_EQ(nullptr, ref);
    EXPECT_EQ(paramErr, InstallEventHandler(GetApplicationEventTarget(), nullptr, 1, &kProcess, &handler, &ref));
    EXPECT_EQ(paramErr, InstallEventHandler(GetApplicationEventTarget(), Record, 1, nullptr, &handler, &ref));
    // An address that is no known target is refused; the same goes for the made-up call reference
    // further down.
    EXPECT_EQ(paramErr, InstallEventHandler(reinterpret_cast<EventTargetRef>(0x99), Record, 1, &kProcess, &handler, &ref));
    EXPECT_EQ(paramErr, SendEventToEventTarget(nullptr, GetApplicationEventTarget()));
    EXPECT_EQ(paramErr, CallNextEventHandler(reinterpret_cast<EventHandlerCallRef>(0x77),
                                             Command(kEventCommandProcess, 'abcd')));
    EXPECT_EQ(paramErr, RemoveEventHandler(nullptr));
}

TEST_F(DispatchTest, InstallationWithoutOutputStillInstalls)
{
    Behaviour handler{"handler", Behaviour::Handle};
    // The reference is optional. Without one the handler stays until the fixture's reset drops it.
    EXPECT_EQ(noErr, InstallEventHandler(GetApplicationEventTarget(), Record, 1, &kProcess, &handler, nullptr));
    EXPECT_EQ(1u, mac::testing::CountEventHandlers(GetApplicationEventTarget()));
}

} // namespace
