/*
 * Keeps a registry of resource texts by type and ID, and reads them as raw text, as JSON or as one
 * string of a list.
 */
#include "pp/UResources.h"

#include <map>
#include <utility>

namespace {

std::map<std::pair<ResType, ResIDT>, std::string_view>& Registry()
{
    static std::map<std::pair<ResType, ResIDT>, std::string_view> registry;
    return registry;
}

}  // namespace

void RegisterResources(const SResource* resources, size_t count)
{
    // Only views are stored, so the registered bytes must outlive every lookup. A repeated type
    // and ID replaces the earlier entry.
    for (size_t i = 0; i < count; ++i)
        Registry()[{resources[i].type, resources[i].id}] = std::string_view(resources[i].text, resources[i].size);
}

std::optional<std::string_view> GetResourceText(ResType type, ResIDT id)
{
    auto it = Registry().find({type, id});
    if (it == Registry().end())
        return std::nullopt;
    return it->second;
}

std::optional<JsonValue> GetJsonResource(ResType type, ResIDT id)
{
    auto text = GetResourceText(type, id);
    return text ? ParseJson(*text) : std::nullopt;
}

std::string GetIndString(ResIDT listID, int index)
{
    auto list = GetJsonResource(ResType_StringList, listID);
    // Indexes start at 1. Testing index < 1 first keeps a negative one from becoming a huge
    // size_t.
    if (!list || index < 1 || size_t(index) > list->Items().size())
        return std::string();
    return list->Items()[size_t(index - 1)].AsString();
}
