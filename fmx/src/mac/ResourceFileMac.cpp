/*
 * Makes a given resource file, or the plug-in's own, current for the life of a scope object and
 * puts the earlier one back at its end.
 */
#include "fmx/ResourceFile.h"

#include <stdexcept>

#include "fmx/Plugin.h"
#include "mac/Resources.h"

namespace fmx {

ResourceFileScope::ResourceFileScope(int16_t refNum) : saved_(CurResFile())
{
    UseResFile(refNum);
    if (ResError() != noErr) {
        // A constructor that throws gets no destructor call, so the earlier file is put back here.
        UseResFile(saved_);
        throw std::runtime_error("Invalid parameter");
    }
    switched_ = true;
}

ResourceFileScope::ResourceFileScope()
{
    Plugin* plugin = Plugin::Instance();
    if (!plugin)
        return;
    saved_ = CurResFile();
    UseResFile(Plugin::GetResourceRef());
    if (ResError() != noErr) {
        UseResFile(saved_);
        throw std::runtime_error("Invalid parameter");
    }
    switched_ = true;
}

ResourceFileScope::~ResourceFileScope()
{
    if (switched_)
        UseResFile(saved_);
}

}  // namespace fmx
