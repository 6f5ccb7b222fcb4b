/*
 * Implements the shared probes and their text conversion: parameters are read through Text,
 * results go back through Answer, both in the encoding given at construction, and AddProbeRows
 * registers a table of such functions.
 */
#include "ProbeBase.h"

#include <stdexcept>

int16_t ProbeBase::Echo(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    std::string out;
    for (uint32_t i = 0; i < params.Size(); ++i)
        out += (i ? "|" : "") + Text(params.AtAsText(i));
    Answer(result, out);
    return 0;
}

int16_t ProbeBase::Throw(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&)
{
    throw std::runtime_error("probe");
}

std::string ProbeBase::Text(const fmx::Text& text) const
{
    // Room for the longest encoding of every unit and the terminator.
    std::string out(size_t(text.GetSize()) * 4 + 1, '\0');
    // The size passed includes the terminator's byte: a text of 3 units gets a buffer of 13.
    text.GetBytes(out.data(), uint32_t(out.size()), 0, fmx::kTextEnd, encoding_);
    // Cuts the buffer at the first zero byte, so a text holding a zero character comes back
    // shortened.
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

void ProbeBase::Answer(fmx::Data& result, const std::string& text) const
{
    fmx::TextAutoPtr t;
    t->AssignWithLength(text.data(), uint32_t(text.size()), encoding_);
    fmx::LocaleAutoPtr locale;
    result.SetAsText(*t, *locale);
}

void AddProbeRows(__Corvid__::PlugIn& core, std::initializer_list<ProbeRow> rows)
{
    for (const ProbeRow& r : rows) {
        auto* handler = new __Corvid__::RqstHandler(r.member, r.name, r.name, r.minArgs, r.maxArgs, r.flags);
        // Rows before the refused one have already been added when this throws.
        if (!core.AddRequestHandler(r.id, handler))
            throw std::runtime_error("function refused");
    }
}
