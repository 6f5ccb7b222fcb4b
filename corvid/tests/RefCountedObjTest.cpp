// Reference counts, the holder and the type-erased callable.
#include "corvid/FuncWrapper.h"
#include "corvid/RefCountedObj.h"
#include "corvid/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace __Corvid__;

// Raises the caller's flag from its destructor, so a test can see the deletion without touching
// freed memory. The flag is held by reference and must outlive the object.
struct Tracked : RefCountedObj {
    explicit Tracked(bool& gone) : gone(gone) {}
    ~Tracked() override { gone = true; }
    bool& gone;
};

TEST(RefCountedObj, LastReleaseDeletes)
{
    bool gone = false;
    auto* obj = new Tracked(gone);
    // A new object starts at 0, owned by nobody until the first AddRef.
    EXPECT_EQ(obj->GetRefCount(), 0);
    EXPECT_EQ(obj->AddRef(), 1);
    EXPECT_EQ(obj->AddRef(), 2);
    EXPECT_EQ(obj->Release(), 1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(obj->DecrementRef(), 0);  // never deletes
    EXPECT_FALSE(gone);
    // Lifts the count from 0 to 1 again, so that the Release below is the one that reaches 0 and
    // deletes; obj dangles after it.
    obj->AddRef();
    EXPECT_EQ(obj->Release(), 0);
    EXPECT_TRUE(gone);
}

TEST(RefCountedObj, AddRefOnNegativeCountThrows)
{
    bool gone = false;
    // Lives on the stack, so its count is lowered with DecrementRef (0 to -1), which doesn't
    // delete.
    Tracked obj(gone);
    obj.DecrementRef();
    try {
        obj.AddRef();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Bad access to RefCountedObj");
    }
    EXPECT_EQ(obj.GetRefCount(), -1);
}

TEST(RefPtr, SharingAndAdopting)
{
    bool gone = false;
    auto* obj = new Tracked(gone);
    {
        RefPtr<Tracked> shared(obj);
        EXPECT_EQ(obj->GetRefCount(), 1);
        RefPtr<Tracked> copy = shared;
        EXPECT_EQ(obj->GetRefCount(), 2);
        obj->AddRef();
        // The manual AddRef made the count 3 and Adopt adds nothing to it; the three holders then
        // take it from 3 to 0 at the end of the block.
        RefPtr<Tracked> adopted = RefPtr<Tracked>::Adopt(obj);  // takes the counted reference
        EXPECT_EQ(obj->GetRefCount(), 3);
    }
    EXPECT_TRUE(gone);
}

int Twice(int x) { return 2 * x; }

TEST(FuncWrapper, ForwardsToPlainFunctionsAndCallables)
{
    FuncWrapper<int(int)> plain(&Twice);
    FuncWrapper<int(int)> copy = plain;
    EXPECT_EQ(copy(21), 42);
    int offset = 5;
    // The lambda captures offset, so it can't become a plain function pointer and goes through
    // FromCallable; 1 + 5 gives 6.
    auto lambda = FuncWrapper<int(int)>::FromCallable([offset](int x) { return x + offset; });
    EXPECT_EQ(lambda(1), 6);
    EXPECT_TRUE(FuncWrapper<int(int)>().IsEmpty());
    // A null function pointer counts as empty, just like a default-constructed wrapper.
    EXPECT_TRUE(FuncWrapper<int(int)>(static_cast<int (*)(int)>(nullptr)).IsEmpty());
}

struct Counter : Singleton<Counter> {
    int value = 7;
};

TEST(Singleton, InstanceOnlyBetweenCreateAndDestroy)
{
    auto expectBadAccess = [] {
        try {
            Counter::GetInstance();
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Bad access to Singleton::getInstance");
        }
    };
    expectBadAccess();
    Counter::Create();
    EXPECT_EQ(Counter::GetInstance().value, 7);
    // A second Create throws while the instance exists, and with logic_error, unlike the
    // runtime_error of a bad access.
    EXPECT_THROW(Counter::Create(), std::logic_error);
    Counter::Destroy();
    EXPECT_FALSE(Counter::Exists());
    expectBadAccess();
}

} // namespace
