// A host with the probe plug-in loaded, for in-process tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/HostCallbacks.h"
#include "host/MacHost.h"

namespace hosttest {

inline std::unique_ptr<host::MacHost> MakeHost(host::HostIdentity identity = {})
{
    uint32_t words[host::kHostCallbackCount];
    host::GetHostCallbackWords(words);
    return std::make_unique<host::MacHost>(identity, words);
}

class ProbeHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = MakeHost();
        std::string error;
        ASSERT_TRUE(host_->LoadPlugin(PROBE_BUNDLE, error)) << error;
    }
    void TearDown() override
    {
        if (host_->Accepted())
            host_->Shutdown();
    }
    // Evaluates a calculation; the result text, or "error N".
    std::string Eval(const std::string& calc)
    {
        std::string result;
        fmx::errcode e = host_->EvaluateText(calc, result);
        return e ? "error " + std::to_string(e) : result;
    }

    std::unique_ptr<host::MacHost> host_;
};

}  // namespace hosttest
