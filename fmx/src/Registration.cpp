/*
 * Adds and removes external functions by one of two routes, chosen by registerThroughEnv_: the
 * host's expression environment, or two maps kept in the plug-in object. On the second route
 * functions_ leads from id to record and oldIndex_ from name-list index back to id, and the two
 * must change together. Removal looks only where the flag points, so the flag must have the same
 * value as when the function was added. On the map route 0 means success and a refusal is
 * negative.
 */
#include <stdexcept>

#include "fmx/FMX.h"
#include "fmx/Plugin.h"

namespace fmx {

namespace {

std::u16string Copy(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }

}  // namespace

int16_t Plugin::RegisterFunction(int16_t id, const char16_t* name, const char16_t* prototype, int16_t minArgs,
                                 int16_t maxArgs, uint32_t flags, ExtPluginType callback)
{
    // A maxArgs of -1 sets no upper bound for minArgs: 2 with -1 passes, 3 with 2 is refused.
    if (!name || !prototype || !callback || minArgs < 0 || maxArgs < -1 || (maxArgs != -1 && minArgs > maxArgs))
        return -1;
    Plugin& plugin = GetInstance();
    if (!plugin.registerThroughEnv_)
        return plugin.RegisterOldFunction(id, name, prototype, minArgs, maxArgs, flags, callback);
    QuadCharAutoPtr pluginId(plugin.pluginId_);
    TextAutoPtr nameText, prototypeText;
    nameText->AssignUnicode(reinterpret_cast<const uint16_t*>(name));
    prototypeText->AssignUnicode(reinterpret_cast<const uint16_t*>(prototype));
    return ExprEnv::RegisterExternalFunction(*pluginId, id, *nameText, *prototypeText, minArgs, maxArgs,
                                             flags & kHostFunctionFlagsMask, callback);
}

int16_t Plugin::RegisterOldFunction(int16_t id, const char16_t* name, const char16_t* prototype, int16_t minArgs,
                                    int16_t maxArgs, uint32_t flags, ExtPluginType callback)
{
    int16_t index = FindOldFunctionIndex(name);
    if (index < 0)
        return -2;
    try {
        ExternFunctionRecord record{Copy(name), Copy(prototype), index, minArgs, maxArgs, flags, callback};
        // An id registered again may move, say from index 2 to 7; without this erase index 2 would
        // still lead to it.
        auto old = functions_.find(id);
        if (old != functions_.end())
            oldIndex_.erase(old->second.index);
        // A name registered before under another id gives up its index.
        auto taken = oldIndex_.find(index);
        if (taken != oldIndex_.end() && taken->second != id)
            functions_.erase(taken->second);
        functions_[id] = std::move(record);
        oldIndex_[index] = id;
    } catch (...) {
        return -3;
    }
    return 0;
}

int16_t Plugin::UnregisterFunction(int16_t id)
{
    Plugin& plugin = GetInstance();
    if (plugin.registerThroughEnv_) {
        QuadCharAutoPtr pluginId(plugin.pluginId_);
        return ExprEnv::UnRegisterExternalFunction(*pluginId, id);
    }
    auto it = plugin.functions_.find(id);
    if (it == plugin.functions_.end())
        return -1;
    // The index is read from the record, so this entry has to go before the record does.
    plugin.oldIndex_.erase(it->second.index);
    plugin.functions_.erase(it);
    return 0;
}

}  // namespace fmx
