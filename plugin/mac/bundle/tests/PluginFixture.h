// The Trellium bundle in the simulated host of one profile (KST_HOST_PROFILE), each profile in its
// own process: a copy of the bundle in a folder of the process, with its log switched on, and the
// example solution open.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InitCall.h"
#include "host/HostWords.h"
#include "host/SimulatedHost.h"
#include "mac/Memory.h"
#include "mac/testing/Files.h"

namespace trtest {

namespace fs = std::filesystem;

inline const host::Profile& TheProfile() { return host::ProfileOfEnvironment(); }

// A copy of the bundle in the files sandbox with an empty log file beside it (which switches the
// log on).
inline std::string BundleCopy(const mac::testing::FilesSandbox& sandbox)
{
    fs::path folder = sandbox.HostPath("/Applications/Plug-Ins");
    fs::create_directories(folder);
    fs::copy(TRELLIUM_BUNDLE, folder / "Trellium.fmplugin", fs::copy_options::recursive);
    std::ofstream(folder / "Trellium.log").flush();
    return (folder / "Trellium.fmplugin").string();
}

class PluginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = new mac::testing::FilesSandbox;
        sim_ = new host::SimulatedHost(TheProfile(), PROFILE_ROOT);
        bundle_ = new std::string(BundleCopy(*sandbox_));
        std::string error;
        ASSERT_TRUE(sim_->LoadPlugin(*bundle_, error)) << error;
        host::Database& db = Host().OpenDatabase("Invoices.fmp12");
        host::Layout& list = Host().AddLayout(db, "Invoice List");
        Host().AddLayout(db, "Invoice Detail");
        Host().AddScript(db, "Print Invoice", {{host::ScriptStep::kLog, "printing"}});
        Host().AddScript(db, "Oops", {{host::ScriptStep::kLog, "error script"}});
        sim_->Objects().OpenWindow(db, "Invoices", &list);
    }
    static void TearDownTestSuite()
    {
        delete sim_;
        delete bundle_;
        delete sandbox_;
    }
    void TearDown() override
    {
        if (Host().Accepted())
            Host().Shutdown();
    }

    static host::MacHost& Host() { return sim_->Host(); }
    static host::SimulatedHost& Sim() { return *sim_; }
    // A calculation's result. A host error answer (a mistyped call, a function not registered)
    // fails the test and reads "error <code>".
    static std::string Eval(const std::string& calculation)
    {
        fmx::errcode e = 0;
        std::string result = Evaluate(calculation, e);
        if (e)
            ADD_FAILURE() << calculation << " answered " << result;
        return result;
    }
    // A calculation the host is expected to refuse: its result, or "error <code>".
    static std::string EvalExpectingError(const std::string& calculation)
    {
        fmx::errcode e = 0;
        return Evaluate(calculation, e);
    }
    // The plug-in log's records without their time stamps, from `from` on.
    static std::vector<std::string> LogRecords(size_t from = 0)
    {
        std::ifstream in(fs::path(*bundle_).parent_path() / "Trellium.log");
        std::vector<std::string> records;
        for (std::string line; std::getline(in, line);) {
            size_t at = line.find("] - ");
            records.push_back(line[0] == '[' && at != std::string::npos ? line.substr(at + 4) : line);
        }
        return records.size() > from ? std::vector<std::string>(records.begin() + long(from), records.end())
                                     : std::vector<std::string>{};
    }
    // An init call of our own making; answers the field after the call.
    static int32_t Init(int16_t version, uint8_t appType)
    {
        const auto& profile = TheProfile();
        const std::u16string text(profile.versionText, profile.versionText + std::strlen(profile.versionText));
        return SendInitCall(Host(), BundleWord(), version, text, appType, 7);
    }
    static uint32_t BundleWord() { return Host().BundleWord(); }
    // A calculation calling a function with text arguments (quotes and backslashes escaped).
    static std::string Call(const std::string& function, const std::vector<std::string>& args)
    {
        std::string calc = function + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            calc += i ? " ; \"" : " \"";
            for (char c : args[i])
                calc += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
            calc += "\"";
        }
        return calc + " )";
    }

    static mac::testing::FilesSandbox* sandbox_;
    static std::string Evaluate(const std::string& calculation, fmx::errcode& e)
    {
        std::string result;
        e = Host().EvaluateText(calculation, result);
        sim_->RunEventLoop();
        return e ? "error " + std::to_string(e) : result;
    }

    static host::SimulatedHost* sim_;
    static std::string* bundle_;
};

}  // namespace trtest
