// A host with the probe plug-in loaded, for in-process tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/HostCallbacks.h"
#include "host/HostWords.h"
#include "host/MacHost.h"
#include "mac/CFBundle.h"
#include "mac/Resources.h"

namespace hosttest {

inline std::unique_ptr<host::MacHost> MakeHost(host::HostIdentity identity = {})
{
    uint32_t words[host::kHostCallbackCount];
    host::GetHostCallbackWords(words);
    return std::make_unique<host::MacHost>(identity, words);
}

// Loads the probe as the host does: its bundle and resource file handed over in the call block.
inline bool LoadProbe(host::MacHost& h, std::string& error)
{
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(PROBE_BUNDLE),
                                                           CFIndex(std::strlen(PROBE_BUNDLE)), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    if (!bundle) {
        error = "no probe bundle";
        return false;
    }
    CFRelease(bundle);  // the process's bundle list keeps it
    h.SetBundleWord(host::ToWord(bundle));
    static SInt16 refNum = CFBundleOpenBundleResourceMap(bundle);
    UseResFile(0);
    h.SetResourceRef(refNum);
    return h.LoadPlugin(PROBE_BUNDLE, error);
}

class ProbeHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = MakeHost();
        std::string error;
        ASSERT_TRUE(LoadProbe(*host_, error)) << error;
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
