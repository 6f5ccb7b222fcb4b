// The model's process-wide state.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "appkit/AppKit.h"

namespace appkit {

struct Observer {
    const void* observer;
    std::string name;
    NotificationHandler handler;
};

struct AppKitState {
    std::shared_ptr<NSMenu> mainMenu;
    std::vector<std::shared_ptr<NSWindow>> windows;  // front to back
    // The windows of each Carbon window, so that one is found without a walk of the list.
    std::unordered_map<WindowRef, std::vector<std::shared_ptr<NSWindow>>> windowsByRef;
    std::shared_ptr<NSWindowPosingClass> posingClass;
    std::vector<Observer> observers;
    std::map<std::string, CFDictionaryRef> images;  // retained
};

AppKitState& State();

}  // namespace appkit
