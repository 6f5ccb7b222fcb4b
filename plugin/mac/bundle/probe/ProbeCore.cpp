// A probe core behind CreatePlugIn, built into a bundle of the Trellium bundle's form for tests of
// the entry, the binding layer and the framework: it registers its functions at init, refuses web
// hosts (-2) and interface versions above 56 (-1), leaving every other answer to the entry's
// rules, and registers probe functions that show what the binding layer hands a core.
#include <string>

#include "ProbeBase.h"
#include "corvid/HostCallRecord.h"
#include "corvid/Log.h"
#include "fmx/FmObjects.h"
#include "fmx/Plugin.h"

namespace {

class TestCore : public ProbeBase {
public:
    TestCore() : ProbeBase(fmx::kEncoding_UTF8) { __Corvid__::LogPrintf("Plug-in instance created"); }
    ~TestCore() override { __Corvid__::LogPrintf("Closing..."); }

    void Initialize(fmx::ExternCallBlock& message)
    {
        OnInit(message);
        if (fmx::Plugin::GetHostAppType() == 4) {
            __Corvid__::SetInitCallResult(message, -2);
            return;
        }
        if (message.extnVersion > 56 || fmx::Plugin::GetHostExtnVersion() > 56)
            __Corvid__::SetInitCallResult(message, -1);
    }
    void Idle(fmx::ExternCallBlock&) { ++idles_; }
    void Terminate(fmx::ExternCallBlock&) { OnShutdown(); }

    // Zelo_ProbeHost: what the binding layer says about the host, the plug-in and the call.
    int16_t Host(int16_t, const fmx::ExprEnv* env, const fmx::DataVect&, fmx::Data& result)
    {
        const auto* record = __Corvid__::HostCallRecord::Innermost();
        uint32_t id = fmx::Plugin::GetPluginID();
        std::string out = "extn " + std::to_string(fmx::Plugin::GetHostExtnVersion()) + " digit " +
                          std::to_string(fmx::Plugin::GetHostVersion()) + " type " +
                          std::to_string(fmx::Plugin::GetHostAppType()) + " id " + char(id >> 24) + char(id >> 16) +
                          char(id >> 8) + char(id) + " record " + std::to_string(record->kind) + "/" +
                          std::to_string(record->code) + (env ? " env" : " no env") + " idles " +
                          std::to_string(idles_);
        Answer(result, out);
        return 0;
    }
    // Zelo_ProbePair( a ; b ): the two parameters in reverse order.
    int16_t Pair(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
    {
        Answer(result, Text(params.AtAsText(1)) + "|" + Text(params.AtAsText(0)));
        return 0;
    }
    // Zelo_ProbeNone: takes no parameter.
    int16_t None(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
    {
        Answer(result, "none " + std::to_string(params.Size()));
        return 0;
    }

    // Zelo_ProbeRun( file ; script {; parameter} ): asks for a script run; answers its status
    // (run at once inside an idle call, else queued for the next one).
    int16_t Run(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
    {
        const std::string file = Text(params.AtAsText(0)), script = Text(params.AtAsText(1));
        fmx::FmDatabase db = fmx::FmSession::GetCurrent().FindDatabase(file.c_str());
        if (db.IsNull()) {
            Answer(result, "no database");
            return 0;
        }
        const fmx::Data* parameter = params.Size() > 2 ? &params.At(2) : nullptr;
        Answer(result, std::to_string(db.PerformScript(script.c_str(), 0, parameter)));
        return 0;
    }

private:
    int idles_ = 0;
};

}  // namespace

void CreatePlugIn()
{
    CreateProbePlugIn<TestCore>([](TestCore& core) {
        core.AddMessageHandler(fmx::kCallIdle, new __Corvid__::MessageHandler(&TestCore::Idle));
        AddProbeRows(core, {
            {100, ProbeMember(&TestCore::Echo), "Zelo_ProbeEcho", 0, 0xFFFF, 0xFF01},
            {101, ProbeMember(&TestCore::Fail), "Zelo_ProbeFail", 0, 0, 0xFF01},
            {102, ProbeMember(&TestCore::Throw), "Zelo_ProbeThrow", 0, 0, 0xFF01},
            {103, ProbeMember(&TestCore::Host), "Zelo_ProbeHost", 0, 0, 0xFF01},
            {104, ProbeMember(&TestCore::Pair), "Zelo_ProbePair", 2, 2, 0x100FF01},
            {105, ProbeMember(&TestCore::None), "Zelo_ProbeNone", 0, 0, 0xFF01},
            {106, ProbeMember(&TestCore::Run), "Zelo_ProbeRun", 2, 3, 0xFF01},
        });
    });
}
