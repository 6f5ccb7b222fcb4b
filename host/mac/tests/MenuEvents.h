// The 'misc'/'menu' event a plug-in sends to make the host select one of its own items, and
// item texts, for tests of the host's bar.
#pragma once

#include <string>
#include <vector>

#include "host/MacHost.h"
#include "mac/AEObjects.h"
#include "mac/AppleEvents.h"
#include "mac/Menus.h"
#include "mac/Processes.h"

namespace hosttest {

inline std::string ItemTitle(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr)
        return "";
    char buf[256];
    CFStringGetCString(text, buf, sizeof buf, kCFStringEncodingUTF8);
    CFRelease(text);
    return buf;
}

// Sends the event: menus by name, nested from the bar down, the item by index.
inline OSErr SelectHostItem(const std::vector<std::string>& menus, SInt32 index)
{
    AEDesc container;
    AEInitializeDesc(&container);
    for (const auto& name : menus) {
        AEDesc key, spec;
        AECreateDesc(typeUTF8Text, name.data(), Size(name.size()), &key);
        CreateObjSpecifier('cmnu', &container, formName, &key, true, &spec);
        container = spec;
    }
    AEDesc key, item;
    AECreateDesc(typeSInt32, &index, sizeof index, &key);
    CreateObjSpecifier('cmen', &container, formAbsolutePosition, &key, true, &item);
    ProcessSerialNumber self = {0, kCurrentProcess};
    AEAddressDesc address;
    AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &address);
    AppleEvent event;
    AECreateAppleEvent('misc', 'menu', &address, kAutoGenerateReturnID, kAnyTransactionID, &event);
    AEPutParamDesc(&event, keyDirectObject, &item);
    OSErr e = AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    for (AEDesc* d : {&address, &event, &item})
        AEDisposeDesc(d);
    host::MacHost::Current()->PumpEvents();
    return e;
}

}  // namespace hosttest
