// Expression environments: forwarded to the host attached to the SDK.
#include "Guard.h"
#include "Values.h"
#include "fmx/host/FMXHost.h"

using namespace fmsdk;
using fmx::ErrorRecord;
using fmx::host::ExprEnvRecord;

namespace {
// Passes expression evaluation and function registration on to one attached host, held in this
// pointer for the whole process. The host is not owned and must stay alive until it is replaced or
// detached with null. Results travel on two channels: the returned errcode is the host's or the
// SDK's answer, while the error record reports only what was raised on the way. Without a host,
// the calls that need one return kErrUnavailable and leave the error record at no error.
fmx::host::ExprEnvHost* gHost = nullptr;
}

namespace fmx::host {

void SetExprEnvHost(ExprEnvHost* host) { gHost = host; }

std::u16string Units(const Text& text) { return As<TextValue>(text).units; }

}  // namespace fmx::host

extern "C" {

fmx::ExprEnv* FM_ExprEnv_Constructor1(ErrorRecord& err)
{
    // The new record starts with a file user of 0 and a null context, from its member
    // initialisers.
    return Guarded(err, (fmx::ExprEnv*)nullptr, [] { return Out<fmx::ExprEnv>(new ExprEnvRecord); });
}

void FM_ExprEnv_Delete(fmx::ExprEnv* env, ErrorRecord& err)
{
    Guarded(err, [&] { delete reinterpret_cast<ExprEnvRecord*>(env); });
}

fmx::errcode FM_ExprEnv_Evaluate(const fmx::ExprEnv& env, const fmx::Text& expression, fmx::Data& result,
                                 ErrorRecord& err)
{
    // The fallback equals the answer for a missing host, so only err tells an exception from an
    // absent host.
    return Guarded(err, fmx::errcode(fmx::host::kErrUnavailable), [&] {
        if (!gHost)
            return fmx::errcode(fmx::host::kErrUnavailable);
        return gHost->Evaluate(As<ExprEnvRecord>(env), As<TextValue>(expression).units, result);
    });
}

fmx::errcode FM_ExprEnv_RegisterExternalFunction(const fmx::QuadChar& pluginId, int16_t functionId,
                                                 const fmx::Text& name, const fmx::Text& prototype, int16_t minArgs,
                                                 int16_t maxArgs, uint32_t flags, fmx::ExtPluginType callback,
                                                 ErrorRecord& err)
{
    return Guarded(err, fmx::errcode(fmx::host::kErrUnavailable), [&] {
        const auto& nameUnits = As<TextValue>(name).units;
        // A maxArgs of -1 skips the comparison with minArgs: (2, -1) and (1, 3) pass, while (3, 2)
        // and (0, -2) fail.
        bool boundsOk = minArgs >= 0 && maxArgs >= -1 && (maxArgs == -1 || minArgs <= maxArgs);
        // Tested before the host, so a bad registration gets kErrInvalidArgs even when none is
        // attached. The prototype is not checked and may be empty.
        if (!callback || nameUnits.empty() || !boundsOk)
            return fmx::errcode(fmx::host::kErrInvalidArgs);
        if (!gHost)
            return fmx::errcode(fmx::host::kErrUnavailable);
        return gHost->RegisterFunction(As<QuadValue>(pluginId).code, functionId, nameUnits,
                                       As<TextValue>(prototype).units, minArgs, maxArgs, flags, callback);
    });
}

fmx::errcode FM_ExprEnv_UnRegisterExternalFunction(const fmx::QuadChar& pluginId, int16_t functionId,
                                                   ErrorRecord& err)
{
    return Guarded(err, fmx::errcode(fmx::host::kErrUnavailable), [&] {
        if (!gHost)
            return fmx::errcode(fmx::host::kErrUnavailable);
        return gHost->UnregisterFunction(As<QuadValue>(pluginId).code, functionId);
    });
}

}  // extern "C"
