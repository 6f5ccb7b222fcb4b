// External functions that plug-ins registered with the host.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "fmx/FMX.h"

namespace host {

struct Registration {
    uint32_t pluginId = 0;
    int16_t functionId = 0;
    std::u16string name;
    std::u16string prototype;
    int16_t minArgs = 0;
    int16_t maxArgs = 0;  // -1: no maximum
    uint32_t flags = 0;
    fmx::ExtPluginType callback = nullptr;

    bool AcceptsCount(size_t n) const { return n >= size_t(minArgs) && (maxArgs < 0 || n <= size_t(maxArgs)); }
};

class FunctionRegistry {
public:
    // Longest name and prototype the host takes.
    static constexpr size_t kMaxName = 100;
    static constexpr size_t kMaxPrototype = 4096;  // room for a prototype with its help text

    // 0, or an error for an oversized text or a name another plug-in's function already has.
    fmx::errcode Add(const Registration& r);
    // 0, or an error when the plug-in registered no such function.
    fmx::errcode Remove(uint32_t pluginId, int16_t functionId);
    // The function of a name (compared without regard to ASCII case).
    std::optional<Registration> Find(const std::u16string& name) const;
    size_t Size() const { return byId_.size(); }

private:
    std::map<std::pair<uint32_t, int16_t>, Registration> byId_;
};

enum : fmx::errcode {
    kErrFunctionExists = 104,  // another function already has that name
    kErrNoSuchFunction = 105,  // nothing registered under that plug-in and id
};

}  // namespace host
