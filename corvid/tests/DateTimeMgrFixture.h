// The deferred-task queue and the date-time manager made for each test, as the plug-in object
// makes them, and destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include "corvid/DateTimeMgr.h"
#include "corvid/DeferredTaskMgr.h"

class DateTimeMgrFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        __Corvid__::DeferredTaskMgr::Create();
        __Corvid__::DateTimeMgr::Create();
    }
    void TearDown() override
    {
        __Corvid__::DateTimeMgr::Destroy();
        __Corvid__::DeferredTaskMgr::Destroy();
    }
};
