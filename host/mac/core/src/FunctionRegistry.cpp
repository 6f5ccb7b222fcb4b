/*
 * Keeps the external functions that plug-ins register, by plug-in and function id, and finds them
 * by name for calculations. Add lets no two ids share a name, ignoring ASCII case, so Find can
 * stop at its first match.
 */
#include "host/FunctionRegistry.h"

#include "fmx/host/FMXHost.h"

namespace host {
namespace {

// Folds only A to Z: "Foo" equals "FOO", while accented letters must match exactly.
bool SameName(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

fmx::errcode FunctionRegistry::Add(const Registration& r)
{
    if (r.name.empty() || r.name.size() > kMaxName || r.prototype.size() > kMaxPrototype || !r.callback)
        return fmx::host::kErrInvalidArgs;
    // The function's own key is let through, so registering it again replaces its entry.
    for (const auto& [key, existing] : byId_)
        if (SameName(existing.name, r.name) && key != std::make_pair(r.pluginId, r.functionId))
            return kErrFunctionExists;
    byId_[{r.pluginId, r.functionId}] = r;
    return 0;
}

fmx::errcode FunctionRegistry::Remove(uint32_t pluginId, int16_t functionId)
{
    return byId_.erase({pluginId, functionId}) ? 0 : kErrNoSuchFunction;
}

// Answers a copy, which stays valid if the callback changes the registry.
std::optional<Registration> FunctionRegistry::Find(const std::u16string& name) const
{
    for (const auto& [key, r] : byId_)
        if (SameName(r.name, name))
            return r;
    return std::nullopt;
}

}  // namespace host
