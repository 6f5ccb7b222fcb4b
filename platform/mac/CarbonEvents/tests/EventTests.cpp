// Events carry typed parameters and a reference count.
#include <mac/CarbonEvents.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks creation, reference counting and typed parameters on an event that the fixture makes for
// a test and releases after it. Tests store bytes under a name with a type and a size, read them
// back and compare value, type and size. Several outputs are filled with recognisable junk first,
// so a missing write cannot pass for a right answer.
struct EventFixture : ::testing::Test {
    EventRef event = nullptr;
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running, so the tests can use the event
        // without checking it.
        ASSERT_EQ(noErr, CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, kEventAttributeUserEvent, &event));
    }
    void TearDown() override { ReleaseEvent(event); }
};

TEST_F(EventFixture, NewEventHasClassKindAttributesAndCurrentTime)
{
    EXPECT_EQ(kEventClassMouse, GetEventClass(event));
    EXPECT_EQ(kEventMouseDown, GetEventKind(event));
    EXPECT_EQ(kEventAttributeUserEvent, GetEventAttributes(event));
    // The time argument was 0, yet the event carries a real time, no later than now.
    EXPECT_GT(GetEventTime(event), 0.0);
    EXPECT_LE(GetEventTime(event), GetCurrentEventTime());
    EXPECT_EQ(1u, GetEventRetainCount(event));
}

TEST_F(EventFixture, RetainAndReleaseCountReferences)
{
    EXPECT_EQ(event, RetainEvent(event));
    EXPECT_EQ(2u, GetEventRetainCount(event));
    // Balances the retain above, so that the release in TearDown is the last one.
    ReleaseEvent(event);
    EXPECT_EQ(1u, GetEventRetainCount(event));
}

TEST_F(EventFixture, ParameterReadsBackWithTypeAndSize)
{
    // Point lists v before h, so this is v 12 and h 34.
    Point where{12, 34};
    ASSERT_EQ(noErr, SetEventParameter(event, kEventParamMouseLocation, typeQDPoint, sizeof where, &where));
    Point out;
    std::memset(&out, 0xCC, sizeof out);
    EventParamType actualType = 0xDEADBEEF;
    UInt32 actualSize = 0xDEADBEEF;
    ASSERT_EQ(noErr, GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, &actualType,
                                       sizeof out, &actualSize, &out));
    EXPECT_EQ(typeQDPoint, actualType);
    EXPECT_EQ(sizeof where, actualSize);
    EXPECT_EQ(12, out.v);
    EXPECT_EQ(34, out.h);
}

TEST_F(EventFixture, WildcardTypeReadsAnyParameter)
{
    UInt32 modifiers = cmdKey;
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    EventParamType actualType = 0;
    UInt32 out = 0xCCCCCCCC;
    // The wildcard accepts whatever type is stored, so the caller learns it from actualType. The
    // null size output shows that this one is optional.
    ASSERT_EQ(noErr, GetEventParameter(event, kEventParamKeyModifiers, typeWildCard, &actualType,
                                       sizeof out, nullptr, &out));
    EXPECT_EQ(typeUInt32, actualType);
    EXPECT_EQ(cmdKey, out);
}

TEST_F(EventFixture, ShortBufferGetsOnlyWhatFitsAndFullSizeIsReported)
{
    const char text[] = "abcdef";
    // Size 6 leaves out the terminating zero of the seven-byte array.
    SetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, 6, text);
    char out[8];
    std::memset(out, 'x', sizeof out);
    UInt32 actualSize = 0;
    ASSERT_EQ(noErr, GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 3,
                                       &actualSize, out));
    EXPECT_EQ(6u, actualSize);
    // Three bytes were copied and the other five keep their fill. The call still succeeds, so a
    // caller detects the cut by comparing actualSize, 6, with its buffer size, 3.
    EXPECT_EQ(0, std::memcmp(out, "abcxxxxx", 8));
}

TEST_F(EventFixture, SettingAParameterAgainReplacesIt)
{
    UInt16 first = 1, second = 2;
    SetEventParameter(event, kEventParamMouseButton, typeMouseButton, sizeof first, &first);
    // Same name as before; the value read back must be 2, not the older 1.
    SetEventParameter(event, kEventParamMouseButton, typeMouseButton, sizeof second, &second);
    UInt16 out = 0;
    GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof out, nullptr, &out);
    EXPECT_EQ(2, out);
}

TEST_F(EventFixture, ParameterErrors)
{
    UInt32 value = 7;
    SetEventParameter(event, kEventParamKeyCode, typeUInt32, sizeof value, &value);
    UInt32 out = 0xCCCCCCCC;
    EXPECT_EQ(eventParameterNotFoundErr,
              GetEventParameter(event, kEventParamMouseButton, typeWildCard, nullptr, sizeof out, nullptr, &out));
    // Both types take four bytes, so it is the type that is refused and not the size.
    EXPECT_EQ(errAECoercionFail,
              GetEventParameter(event, kEventParamKeyCode, typeQDPoint, nullptr, sizeof out, nullptr, &out));
    // Neither failed read touched the output.
    EXPECT_EQ(0xCCCCCCCCu, out);
    EXPECT_EQ(paramErr, GetEventParameter(nullptr, kEventParamKeyCode, typeWildCard, nullptr, 4, nullptr, &out));
    EXPECT_EQ(paramErr, SetEventParameter(nullptr, kEventParamKeyCode, typeUInt32, 4, &value));
    EXPECT_EQ(paramErr, SetEventParameter(event, kEventParamKeyCode, typeUInt32, 4, nullptr));
    EXPECT_EQ(noErr, RemoveEventParameter(event, kEventParamKeyCode));
    // The first removal took the parameter away, so the second finds none.
    EXPECT_EQ(eventParameterNotFoundErr, RemoveEventParameter(event, kEventParamKeyCode));
}

TEST(CreateEventTest, NullOutputIsRefused)
{
    EXPECT_EQ(paramErr, CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, 0, nullptr));
}

} // namespace
