/*
 * Holds the one state object that the AppKit model shares, with the notification and image
 * property functions that work on it. Observers are called in the order they were added, matched
 * by exact name.
 */
#include "AppKitState.h"
#include "mac/CFDictionary.h"

namespace appkit {

AppKitState& State()
{
    static AppKitState* state = new AppKitState;  // lives as long as the process's windows
    return *state;
}

void AddObserver(const void* observer, const std::string& name, NotificationHandler handler)
{
    State().observers.push_back({observer, name, std::move(handler)});
}

void RemoveObserver(const void* observer)
{
    auto& list = State().observers;
    std::erase_if(list, [observer](const Observer& o) { return o.observer == observer; });
}

void PostNotification(const std::string& name, NSObject* object)
{
    auto observers = State().observers;  // a handler may add or remove observers
    for (const Observer& o : observers)
        if (o.name == name)
            o.handler(object);
}

CFDictionaryRef CopyImageEXIFProperties(const std::string& path)
{
    auto& images = State().images;
    auto it = images.find(path);
    // The caller owns the copy and must release it; null means nothing is stored for this path.
    return it == images.end() ? nullptr : CFDictionaryCreateCopy(nullptr, it->second);
}

}  // namespace appkit
