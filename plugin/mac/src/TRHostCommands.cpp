/*
 * Performs a host menu item by sending the process an Apple event that names the item, and shows
 * the alert for a missing script. TRPerformFMMenuItem walks the path from the bar downwards and
 * wraps each step around the previous one with Specify. SendMenuEvent then sends the finished
 * specifier to the address kept by OwnProcess.
 */
#include "TRHostCommands.h"

#include "TRFileMakerMenu.h"
#include "TRMacMenus.h"
#include "TRParsing.h"
#include "fmx/AppShim.h"
#include "mac/AEObjects.h"
#include "mac/Alerts.h"
#include "mac/AppleEvents.h"
#include "mac/Processes.h"

namespace {

constexpr size_t kMaxNameBytes = 1023;

// The address of the plug-in's own process, made once.
const AEAddressDesc* OwnProcess()
{
    static AEAddressDesc address = [] {
        AEAddressDesc a;
        // Starting from a null descriptor lets the test below recognise an address that could not
        // be created.
        AEInitializeDesc(&a);
        ProcessSerialNumber self = {0, kCurrentProcess};
        AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &a);
        return a;
    }();
    return address.descriptorType == typeNull ? nullptr : &address;
}

// Wraps a key in an object specifier within the container; the container and key are consumed.
OSErr Specify(DescType wantedClass, DescType form, DescType keyType, const void* key, Size size, AEDesc& container)
{
    AEDesc keyDesc, spec;
    AEInitializeDesc(&keyDesc);
    AEInitializeDesc(&spec);
    OSErr e = AECreateDesc(keyType, key, size, &keyDesc);
    // The true argument makes the call dispose of both inputs. When the key was never made, the
    // container is disposed of here instead.
    if (e == noErr)
        e = CreateObjSpecifier(wantedClass, &container, form, &keyDesc, true, &spec);
    else
        AEDisposeDesc(&container);
    // The new specifier becomes the container of the next call, so each call nests one level
    // deeper.
    if (e == noErr)
        container = spec;
    return e;
}

OSErr SendMenuEvent(const AEDesc& item)
{
    const AEAddressDesc* self = OwnProcess();
    if (!self)
        return procNotFound;
    AppleEvent event;
    OSErr e = AECreateAppleEvent('misc', 'menu', self, kAutoGenerateReturnID, kAnyTransactionID, &event);
    if (e != noErr)
        return e;
    e = AEPutParamDesc(&event, keyDirectObject, &item);
    // No reply is requested, so success means that the event was sent, not that the command
    // worked.
    if (e == noErr)
        e = AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
    AEDisposeDesc(&event);
    return e;
}

}  // namespace

// For the path 3, 2, 0, 0 the bar's third menu is specified by name and then item 2 by position.
// The result is true only if an item was named and the event was sent.
bool TRPerformFMMenuItem(MenuRef root, MenuRef savedAppItems, const std::list<TRMenu>& submenus,
                         const int32_t path[4])
{
    if (!path || !root)
        return false;
    AEDesc container;
    AEInitializeDesc(&container);
    // Stays an error if the path's first step is 0 or negative, as the loop then never runs.
    OSErr status = paramErr;
    bool itemNamed = false;
    MenuRef current = root;
    for (int level = 0; level < 4 && path[level] > 0 && current; ++level) {
        MenuItemIndex index = MenuItemIndex(path[level]);
        std::string name = level > 0 ? TRItemText(current, index) : "";
        MenuRef sub = TRFileMakerMenu::ResolveSubmenu(current, index, submenus);
        if (level == 0) {
            // With saved application items, deeper names are read from them, while the menu's own
            // name still comes from the submenu found in the bar.
            current = path[0] == 1 && savedAppItems ? savedAppItems : sub;
            name = sub ? trnative::MenuTitle(sub) : "";
        } else {
            current = sub;
        }
        if (TRHostVersion() >= 55 && TREqualsIgnoringCase(name, "help"))
            current = fmx::ShimGetCarbonHelpMenu();
        if (name.size() > kMaxNameBytes)
            name.resize(kMaxNameBytes);
        // The level test comes first so that path[4] is never read. A negative next step ends the
        // path just as 0 does.
        bool last = level == 3 || path[level + 1] <= 0;
        if (last) {
            SInt32 position = path[level];
            status = Specify(cMenuItem, formAbsolutePosition, typeSInt32, &position, sizeof position, container);
            itemNamed = status == noErr;
        } else {
            status = Specify(cMenu, formName, typeUTF8Text, name.data(), Size(name.size()), container);
        }
        if (status != noErr)
            break;
    }
    // A path that ends before naming an item selects nothing.
    if (status == noErr && itemNamed)
        status = SendMenuEvent(container);
    // Runs on every outcome, as sending the event only copies the specifier into it.
    AEDisposeDesc(&container);
    return status == noErr && itemNamed;
}

void TRShowScriptNotFoundAlert(const std::string& scriptName)
{
    std::string message = "The following script can not be found in the current file: " + scriptName;
    CFStringRef text = TRCreateCFString(message);
    AlertStdCFStringAlertParamRec param{};
    param.version = kStdCFStringAlertVersionOne;
    param.movable = true;
    param.helpButton = false;
    // This constant is a marker that asks for the system's standard OK text, not a real string,
    // hence the cast.
    param.defaultText = reinterpret_cast<CFStringRef>(kAlertDefaultOKText);
    param.defaultButton = kAlertStdAlertOKButton;
    param.cancelButton = 0;
    param.position = kWindowDefaultPosition;
    DialogRef alert = nullptr;
    // The alert is created first and run afterwards so that its window can be given a title in
    // between.
    if (CreateStandardAlert(kAlertStopAlert, text, nullptr, &param, &alert) == noErr && alert) {
        CFStringRef title = TRCreateCFString("Kestro Trellium");
        SetWindowTitleWithCFString(GetDialogWindow(alert), title);
        CFRelease(title);
        DialogItemIndex hit = 0;
        // Running the alert waits for the user and also disposes of the dialog.
        RunStandardAlert(alert, nullptr, &hit);
    }
    if (text)
        CFRelease(text);
}
