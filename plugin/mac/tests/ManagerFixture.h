// A menu manager over a fake front window, with the host lists' records, on a clean Menu Manager.
#pragma once

#include <memory>

#include "FakeFront.h"
#include "MacCoreFixture.h"
#include "TRDynamicItems.h"
#include "TRMenuMgr.h"
#include "fmx/FMX.h"

struct ManagerFixture : MacCoreFixture {
    FakeFront front;
    std::unique_ptr<TRMenuMgr> mgr;
    fmx::DataAutoPtr result;

    void SetUp() override
    {
        MacCoreFixture::SetUp();
        TRDynamicItems::Create();
        mgr = std::make_unique<TRMenuMgr>(front);
    }
    void TearDown() override
    {
        mgr->RemoveAllMenus();
        mgr.reset();
        EXPECT_EQ(0u, TRDynamicItems::GetInstance().Size()) << "records outlived their menus";
        TRDynamicItems::Destroy();
        MacCoreFixture::TearDown();
    }
};
