/*
 * Describes one request handler (name, prototype, argument limits, flags) and calls it as a member
 * function of the current plug-in. Byte strings pass through ConvertToUnicode in the native
 * encoding, while a wide descriptor's strings are stored directly. Construction throws Error when
 * the handler, name or prototype is null.
 */
#include "corvid/RqstHandler.h"

#include "corvid/Error.h"
#include "corvid/PlugIn.h"
#include "fmx/FMX.h"

namespace __Corvid__ {

void ConvertToUnicode(std::u16string& out, const char* bytes, int32_t encoding)
{
    fmx::TextAutoPtr text;
    text->Assign(bytes, encoding);
    std::u16string units(text->GetSize(), u'\0');
    // An empty text has no units to fetch, so the call is skipped.
    if (!units.empty())
        text->GetUnicode(reinterpret_cast<uint16_t*>(units.data()), 0, uint32_t(units.size()));
    // Swapped in last, so out keeps its old value if a step above throws.
    out.swap(units);
}

RqstHandler::RqstHandler(RequestMember handler, const char* name, const char* prototype, uint16_t minArgs,
                         uint16_t maxArgs, uint32_t flags)
    : handler_(handler)
{
    if (!handler)
        throw Error(Error::kKindFramework, Error::kMissingArgument);
    Init(name, prototype, minArgs, maxArgs, flags);
}

RqstHandler::RqstHandler(const Descriptor& d)
    : RqstHandler(d.handler, d.name, d.prototype, d.minArgs, d.maxArgs, d.flags)
{
}

RqstHandler::RqstHandler(const WideDescriptor& d) : handler_(d.handler)
{
    if (!d.handler || !d.name || !d.prototype)
        throw Error(Error::kKindFramework, Error::kMissingArgument);
    name_ = d.name;
    prototype_ = d.prototype;
    minArgs_ = d.minArgs;
    maxArgs_ = d.maxArgs;
    flags_ = d.flags;
}

void RqstHandler::Init(const char* name, const char* prototype, uint16_t minArgs, uint16_t maxArgs, uint32_t flags)
{
    if (!name || !prototype)
        throw Error(Error::kKindFramework, Error::kMissingArgument);
    ConvertToUnicode(name_, name, fmx::kEncoding_Native);
    ConvertToUnicode(prototype_, prototype, fmx::kEncoding_Native);
    minArgs_ = minArgs;
    maxArgs_ = maxArgs;
    flags_ = flags;
}

int16_t RqstHandler::Invoke(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result)
{
    PlugIn* plugin = PlugIn::Current();
    // Without a current plug-in there is no object to call the member on, so the request counts as
    // unhandled.
    if (!plugin)
        return Responder::kNoHandler;
    return (plugin->*handler_)(id, env, params, result);
}

}  // namespace __Corvid__
