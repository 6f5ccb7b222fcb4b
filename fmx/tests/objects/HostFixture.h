// One simulated host per process, of the profile named by KST_HOST_PROFILE ("50" to "56-2"), with
// the layer's registry and idle-task queue built from its call block.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fmx/AccessMgr.h"
#include "fmx/IdleTaskMgr.h"
#include "host/HostCallbacks.h"
#include "host/SimulatedHost.h"
#include "fmx/FMX.h"
#include "fmx/host/FMXHost.h"
#include "kstd/auto_buffer.h"
#include "corvid/HostCallRecord.h"

namespace fmx::testing {

inline const ::host::Profile& TheProfile() { return ::host::ProfileOfEnvironment(); }

inline int V() { return TheProfile().version; }

// The init call block with the host's callback table behind it.
struct CallBlockWithTable {
    // CreateInstance is given only this block, so the layer reaches the callback words by their
    // place behind it. Keep the two fields in this order.
    ExternCallBlock block{};
    uint32_t callbacks[kHostCallbackCount]{};
};

// The simulated host lives as long as the suite, the layer's managers only as long as one test.
// Databases are closed after each test, so tests do not see each other's.
class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sim_ = new ::host::SimulatedHost(TheProfile(), PROFILE_ROOT);
        ::host::GetHostCallbackWords(table_.callbacks);
        table_.block.extnVersion = TheProfile().sentVersion;
    }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override { CreateManagers(); }
    void TearDown() override
    {
        // The managers go first, while the host and its databases are still there.
        DestroyManagers();
        ::host::MacHost& h = Host();
        // Closing takes the database out of the list, so the front is another one each time round.
        while (!h.Databases().empty())
            h.CloseDatabase(h.Databases().front().name);
        h.Runner().Halt();
    }

    // The registry is built before the idle-task queue, and DestroyManagers takes them down in the
    // opposite order.
    static void CreateManagers(void* bundle = nullptr)
    {
        AccessMgr::CreateInstance(table_.block, BoundHost{TheProfile().version, TheProfile().Digit(), bundle});
        IdleTaskMgr::CreateInstance();
    }
    static void DestroyManagers()
    {
        // Either instance may already be gone, so a test can call this itself and TearDown can
        // safely follow.
        if (IdleTaskMgr* tasks = IdleTaskMgr::Instance())
            tasks->DestroyInstance();
        if (AccessMgr* registry = AccessMgr::Instance())
            registry->DestroyInstance();
    }

    static ::host::MacHost& Host() { return sim_->Host(); }
    static ::host::HostObjects& Objects() { return sim_->Objects(); }
    // The host's number for the file is widened to pointer size and serves as the handle's opaque
    // pointer.
    static FmDatabase Db(const ::host::Database& db) { return FmDatabase(Database{reinterpret_cast<void*>(uintptr_t(db.fileUser))}); }

    template <class Handle>
    static std::string NameOf(const Handle& h)
    {
        kstd::auto_buffer<char, 64> name;
        h.GetName(name);
        // Built from the size, so no terminating zero is needed.
        return std::string(name.data(), name.size());
    }

    static ::host::SimulatedHost* sim_;
    static CallBlockWithTable table_;
};

// Defined inline because several test sources may include this header.
inline ::host::SimulatedHost* HostTest::sim_ = nullptr;
inline CallBlockWithTable HostTest::table_;

}  // namespace fmx::testing
