// A probe core behind CreatePlugIn, built into a bundle of the Trellium bundle's form for tests of
// the entry, the binding layer and the framework: it registers its functions at init, refuses web
// hosts (-2) and interface versions above 56 (-1), leaving every other answer to the entry's
// rules, and registers probe functions that show what the binding layer hands a core.
#include <stdexcept>
#include <string>

#include "corvid/HostCallRecord.h"
#include "corvid/Log.h"
#include "corvid/PlugIn.h"
#include "fmx/FMX.h"
#include "fmx/FmObjects.h"
#include "fmx/Plugin.h"

namespace {

using __Corvid__::PlugIn;
using __Corvid__::RqstHandler;

std::string Utf8(const fmx::Text& text)
{
    std::string out(size_t(text.GetSize()) * 4 + 1, '\0');
    text.GetBytes(out.data(), uint32_t(out.size()), 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

void Answer(fmx::Data& result, const std::string& text)
{
    fmx::TextAutoPtr t;
    t->Assign(text.c_str(), fmx::kEncoding_UTF8);
    fmx::LocaleAutoPtr locale;
    result.SetAsText(*t, *locale);
}

class TestCore : public PlugIn {
public:
    TestCore() { __Corvid__::LogPrintf("Plug-in instance created"); }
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

    // Zelo_ProbeEcho( any... ): the parameters joined by '|'.
    int16_t Echo(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
    {
        std::string out;
        for (uint32_t i = 0; i < params.Size(); ++i)
            out += (i ? "|" : "") + Utf8(params.AtAsText(i));
        Answer(result, out);
        return 0;
    }
    // Zelo_ProbeFail: an error code without a result.
    int16_t Fail(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { return 7; }
    // Zelo_ProbeThrow: an exception, which the host sees as -2000.
    int16_t Throw(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&)
    {
        throw std::runtime_error("probe");
    }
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
        Answer(result, Utf8(params.AtAsText(1)) + "|" + Utf8(params.AtAsText(0)));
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
        const std::string file = Utf8(params.AtAsText(0)), script = Utf8(params.AtAsText(1));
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

struct ProbeRow {
    int16_t id;
    __Corvid__::RequestMember member;
    const char* name;
    uint16_t minArgs, maxArgs;
    uint32_t flags;
};

}  // namespace

void CreatePlugIn()
{
    PlugIn::CreateChainCell();
    try {
        auto* core = new TestCore;
        PlugIn::SetCurrent(core);
        core->AddMessageHandler(fmx::kCallInit, new __Corvid__::MessageHandler(&TestCore::Initialize));
        core->AddMessageHandler(fmx::kCallShutdown, new __Corvid__::MessageHandler(&TestCore::Terminate));
        core->AddMessageHandler(fmx::kCallIdle, new __Corvid__::MessageHandler(&TestCore::Idle));
        const ProbeRow rows[] = {
            {0, &PlugIn::VersionRequest, "Zelo_Version", 0, 1, 0xFF01},
            {100, static_cast<__Corvid__::RequestMember>(&TestCore::Echo), "Zelo_ProbeEcho", 0, 0xFFFF, 0xFF01},
            {101, static_cast<__Corvid__::RequestMember>(&TestCore::Fail), "Zelo_ProbeFail", 0, 0, 0xFF01},
            {102, static_cast<__Corvid__::RequestMember>(&TestCore::Throw), "Zelo_ProbeThrow", 0, 0, 0xFF01},
            {103, static_cast<__Corvid__::RequestMember>(&TestCore::Host), "Zelo_ProbeHost", 0, 0, 0xFF01},
            {104, static_cast<__Corvid__::RequestMember>(&TestCore::Pair), "Zelo_ProbePair", 2, 2, 0x100FF01},
            {105, static_cast<__Corvid__::RequestMember>(&TestCore::None), "Zelo_ProbeNone", 0, 0, 0xFF01},
            {106, static_cast<__Corvid__::RequestMember>(&TestCore::Run), "Zelo_ProbeRun", 2, 3, 0xFF01},
        };
        for (const ProbeRow& r : rows) {
            if (!core->AddRequestHandler(r.id, new RqstHandler(r.member, r.name, r.name, r.minArgs, r.maxArgs, r.flags)))
                throw false;
        }
        core->RequestHandlersAdded();
    } catch (...) {
        PlugIn::DestroyAll();
    }
}
