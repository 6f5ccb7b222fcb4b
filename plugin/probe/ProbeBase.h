// What the Mac and the Windows probe cores share: the probes that read the same on both hosts,
// the texts they exchange, and how a probe core becomes the plug-in with its table of functions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "corvid/PlugIn.h"
#include "fmx/FMX.h"

class ProbeBase : public __Corvid__::PlugIn {
public:
    // The parameters joined by '|'.
    int16_t Echo(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result);
    // An error code without a result.
    int16_t Fail(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { return 7; }
    // An exception, which the host sees as -2000.
    int16_t Throw(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&);

protected:
    // encoding: the host encoding selector the probe reads and writes its texts in.
    explicit ProbeBase(int32_t encoding) : encoding_(encoding) {}

    std::string Text(const fmx::Text& text) const;
    void Answer(fmx::Data& result, const std::string& text) const;

private:
    int32_t encoding_;
};

// One external function of a probe core; its name serves as its prototype too.
struct ProbeRow {
    int16_t id;
    __Corvid__::RequestMember member;
    const char* name;
    uint16_t minArgs, maxArgs;
    uint32_t flags;
};

// A probe core's member as a table's function.
template <class Core>
__Corvid__::RequestMember ProbeMember(int16_t (Core::*member)(int16_t, const fmx::ExprEnv*, const fmx::DataVect&,
                                                               fmx::Data&))
{
    return static_cast<__Corvid__::RequestMember>(member);
}

// Adds the rows' functions; throws when the plug-in refuses one.
void AddProbeRows(__Corvid__::PlugIn& core, std::initializer_list<ProbeRow> rows);

// What CreatePlugIn does for a probe core: the framework's version function (id 0) comes before
// the rows addHandlers(core) adds.
template <class Core, class AddHandlers>
void CreateProbePlugIn(AddHandlers addHandlers)
{
    __Corvid__::CreateCurrentPlugIn<Core>([&](Core& core) {
        AddProbeRows(core, {{0, &__Corvid__::PlugIn::VersionRequest, "Zelo_Version", 0, 1, 0xFF01}});
        addHandlers(core);
    });
}
