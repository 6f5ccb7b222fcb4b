// Plays the host binding: answers a host identity that each test sets.
#pragma once

#include "TRDefaultMenus.h"

#include <gtest/gtest.h>

class HostIdentityTest : public ::testing::Test {
protected:
    void SetUp() override { TRSetHostIdentitySource(&AnswerHost); }
    void TearDown() override
    {
        // The registration and the identity are static and outlive the fixture object, so each
        // test must clear them for the next.
        TRSetHostIdentitySource(nullptr);
        sHostKnown = false;
    }

    static void RunAs(int16_t extnVersion, uint8_t hostVersion, uint8_t appType)
    {
        sHost = TRHostIdentity{extnVersion, hostVersion, appType};
        sHostKnown = true;
    }

private:
    static bool AnswerHost(TRHostIdentity* identity)
    {
        *identity = sHost;
        // The identity is written even when the answer is false, so callers must go by the return
        // value.
        return sHostKnown;
    }

    static inline TRHostIdentity sHost{};
    static inline bool sHostKnown = false;
};
