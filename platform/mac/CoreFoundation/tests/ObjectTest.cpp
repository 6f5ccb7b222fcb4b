// The CF object model: retain counts, type registry, new types from other stand-ins, and
// refused calls.
#include "CFTestSupport.h"

#include <mac/cf/CFObject.h>

#include <cstdlib>

namespace {

// A type as another stand-in would add it.
class Probe : public cf::Object {
public:
    // The local static registers the type on first use and keeps the id, so every Probe carries
    // the same one.
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFProbe");
        return id;
    }
    // The flag belongs to the test and must outlive the object, because the destructor writes
    // through the pointer.
    Probe(int key, bool* destroyed) : cf::Object(staticTypeID()), key_(key), destroyed_(destroyed) {}
    ~Probe() override { *destroyed_ = true; }
    // The cast is unchecked, so other must already be known to be a Probe when this is called.
    bool equals(const Object& other) const override { return key_ == static_cast<const Probe&>(other).key_; }
    // Built from the same field that equals compares, so equal probes always hash alike.
    CFHashCode hash() const override { return CFHashCode(key_); }
    std::string description() const override { return "probe " + std::to_string(key_); }
    int key() const { return key_; }

private:
    int key_;
    bool* destroyed_;
};
// An opaque pointer type of the kind CF uses for its references; the struct is never defined, and
// cf::toRef makes the conversion from the object.
typedef const struct __CFProbe* CFProbeRef;

}  // namespace

TEST_F(CFTest, RetainCountsAndDestruction) {
    bool destroyed = false;
    // Counts are taken relative to this value, since other objects may already be alive.
    const long live = CFTestGetLiveObjectCount();
    // A new object starts with one reference, which the test owns. It is kept in a plain variable
    // because the releases are themselves what is tested.
    CFProbeRef p = cf::toRef<CFProbeRef>(new Probe(7, &destroyed));
    EXPECT_EQ(CFTestGetLiveObjectCount(), live + 1);
    EXPECT_EQ(CFGetRetainCount(p), 1);
    EXPECT_EQ(CFRetain(p), p);
    EXPECT_EQ(CFGetRetainCount(p), 2);
    CFRelease(p);
    EXPECT_FALSE(destroyed);
    CFRelease(p);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(CFTestGetLiveObjectCount(), live);
}

// A registered type works with every polymorphic function and inside containers.
TEST_F(CFTest, NewTypesJoinTheObjectModel) {
    // Declared before the owners, so the flags still exist when the two probes are destroyed and
    // set them.
    bool destroyed1 = false, destroyed2 = false;
    Owned<CFProbeRef> a(cf::toRef<CFProbeRef>(new Probe(1, &destroyed1)));
    Owned<CFProbeRef> b(cf::toRef<CFProbeRef>(new Probe(1, &destroyed2)));

    // Registering a known name again returns the existing id instead of adding a second type.
    EXPECT_EQ(cf::registerType("CFProbe"), Probe::staticTypeID());
    EXPECT_NE(Probe::staticTypeID(), CFStringGetTypeID());
    EXPECT_EQ(CFGetTypeID(a), Probe::staticTypeID());
    Owned<CFStringRef> name(CFCopyTypeIDDescription(Probe::staticTypeID()));
    EXPECT_EQ(utf8(name), "CFProbe");
    // An unknown id gives null without a record; the one misuse found below belongs to the failed
    // cast.
    EXPECT_EQ(CFCopyTypeIDDescription(9999), nullptr);

    EXPECT_TRUE(CFEqual(a, b));
    EXPECT_EQ(CFHash(a), 1u);
    // The text matches the probe's description, but objects of different types are not equal.
    EXPECT_FALSE(CFEqual(a, CFSTR("probe 1")));
    Owned<CFStringRef> description(CFCopyDescription(a));
    EXPECT_EQ(utf8(description), "probe 1");

    Owned<CFMutableDictionaryRef> d(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(d, a, CFSTR("found"));
    // b is another object with the same key 1, so its hash and equals lead to the entry stored
    // under a.
    EXPECT_EQ(CFDictionaryGetValue(d, b), CFSTR("found"));
    EXPECT_EQ(CFGetRetainCount(a), 2);

    EXPECT_EQ(cf::cast<Probe>(a.get(), "test")->key(), 1);
    // The second argument names the calling function and opens the recorded message. A cast to the
    // wrong type returns null.
    EXPECT_EQ(cf::cast<Probe>(CFSTR("x"), "ProbeGetKey"), nullptr);
    const std::vector<std::string> misuses = CFTestTakeMisuses();
    ASSERT_EQ(misuses.size(), 1u);
    EXPECT_EQ(misuses[0], "ProbeGetKey: argument is a CFString, not a CFProbe");
}

// Calls the platform would crash on are refused, answer a neutral result and are recorded.
TEST_F(CFTest, RefusedCallsAreRecorded) {
    const char notAnObject[16] = "plain C text";
    CFRelease(nullptr);
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    EXPECT_EQ(CFGetTypeID(notAnObject), 0u);
    EXPECT_FALSE(CFEqual(nullptr, CFSTR("x")));
    // A null values pointer is accepted when the count is 0, so this call adds nothing to the
    // record.
    Owned<CFArrayRef> array(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
    EXPECT_EQ(CFStringGetLength(reinterpret_cast<CFStringRef>(array.get())), 0);

    const std::vector<std::string> expected = {
        "CFRelease: null reference",
        "CFRetain: null reference",
        "CFGetTypeID: not a CF object",
        "CFEqual: null reference",
        "CFStringGetLength: argument is a CFArray, not a CFString",
    };
    // Compares the whole list, so the records must appear in the order of the calls and with
    // nothing in between.
    EXPECT_EQ(CFTestTakeMisuses(), expected);
    EXPECT_EQ(CFTestTakeMisuses(), std::vector<std::string>{});
}

TEST_F(CFTest, Allocators) {
    // The default allocator is the null pointer itself, whereas kCFAllocatorNull is a real object;
    // that is why the creation calls can pass nullptr.
    EXPECT_EQ(kCFAllocatorDefault, nullptr);
    EXPECT_EQ(CFGetTypeID(kCFAllocatorNull), CFAllocatorGetTypeID());
    EXPECT_NE(kCFAllocatorNull, kCFAllocatorSystemDefault);
}

// A test can make one chosen call fail as if the system could not make the object.
TEST_F(CFTest, InjectedFailures) {
    // The number says how many calls to let through first: with 1 the first succeeds, the second
    // fails, and the failure is then used up, so the third works.
    CFTestFailNextCall("CFStringCreateWithBytes", 1);
    Owned<CFStringRef> first(makeString("a"));
    Owned<CFStringRef> second(makeString("b"));
    Owned<CFStringRef> third(makeString("c"));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);

    CFTestFailNextCall("CFStringGetBytes");
    // Starts at -1 to show that the failing call itself sets the count to 0.
    CFIndex used = -1;
    UInt8 buffer[4];
    EXPECT_EQ(CFStringGetBytes(first, CFRangeMake(0, 1), kCFStringEncodingUTF8, 0, false, buffer, 4, &used), 0);
    EXPECT_EQ(used, 0);
    // Starts with text to show that a failed call leaves an empty string in the buffer.
    char text[4] = "xyz";
    CFTestFailNextCall("CFStringGetCString");
    EXPECT_FALSE(CFStringGetCString(first, text, sizeof text, kCFStringEncodingUTF8));
    EXPECT_EQ(text[0], '\0');

    // A failed NoCopy creation leaves the storage to the caller, who frees it.
    char* heap = static_cast<char*>(std::malloc(2));
    heap[0] = 'h', heap[1] = 0;
    // The failure is set under the name without NoCopy, yet it also stops the NoCopy call below.
    CFTestFailNextCall("CFStringCreateWithCString");
    EXPECT_EQ(CFStringCreateWithCStringNoCopy(nullptr, heap, kCFStringEncodingUTF8, kCFAllocatorDefault), nullptr);
    std::free(heap);

    CFTestFailNextCall("CFArrayCreateMutable");
    CFTestFailNextCall("CFURLCopyFileSystemPath");
    // Drops both pending failures at once; otherwise the creation below would fail. Neither SetUp
    // nor TearDown makes this call, so a test that leaves a failure unused has to clear it.
    CFTestClearFailures();
    Owned<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    EXPECT_TRUE(array);
}
