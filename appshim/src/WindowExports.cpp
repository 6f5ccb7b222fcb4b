// The host's AppKit windows: securing their buttons, the front windows, titles, scroll
// positions, mouse-downs through a class that poses as NSWindow, and key-window activations.
#include <memory>

#include "Shim.h"
#include "mac/MacWindows.h"

namespace {

// Set by SubclassCocoaWindows and read at each mouse-down; while the function is null, events
// simply pass through.
ShimMouseEventProc gMouseProc = nullptr;
void* gMouseData = nullptr;

// Stands in for every window: left and right mouse-downs go to the plug-in's callback first.
class FMCustomWindow : public appkit::NSWindowPosingClass {
public:
    void sendEvent(appkit::NSWindow& self, const appkit::NSEvent& event) override
    {
        if (event.type == appkit::NSLeftMouseDown || event.type == appkit::NSRightMouseDown)
            CallCocoaMouseEventHandlerProcPtr(&event);
        // Runs whatever the callback did, so the callback sees the click but cannot swallow it.
        self.superSendEvent(event);
    }
};

// Calls its function with the window that became key.
class FMWindowActivationHandler {
public:
    explicit FMWindowActivationHandler(ShimWindowActivationProc proc) : proc_(proc)
    {
        appkit::AddObserver(this, appkit::NSWindowDidBecomeKeyNotification,
                            [this](appkit::NSObject* object) { RunProc(object); });
    }
    // The observer's lambda holds a bare this, so it has to be removed before the object goes; a
    // copy would not be registered, hence no copying.
    ~FMWindowActivationHandler() { appkit::RemoveObserver(this); }
    FMWindowActivationHandler(const FMWindowActivationHandler&) = delete;
    FMWindowActivationHandler& operator=(const FMWindowActivationHandler&) = delete;

private:
    void RunProc(appkit::NSObject* object)
    {
        // An object that is not a window still reaches the callback, as a null window.
        auto* window = dynamic_cast<appkit::NSWindow*>(object);
        if (proc_)
            proc_(window ? window->windowRef() : nullptr);
    }
    ShimWindowActivationProc proc_;
};

std::unique_ptr<FMWindowActivationHandler> gActivationHandler;

// The first of the application's windows with this Carbon window; null for none.
std::shared_ptr<appkit::NSWindow> WindowOf(WindowRef ref) { return appkit::WindowWithRef(ref); }

// Limits before converting, since casting a double outside the target's range is undefined: 40000
// gives 32767, and 12.9 gives 12.
SInt16 Clamped(double v)
{
    return v < -32768 ? SInt16(-32768) : v > 32767 ? SInt16(32767) : SInt16(v);
}

}  // namespace

extern "C" {

// Securing disables the three title-bar buttons and unsecuring enables them; a button the window
// lacks is skipped.
SHIM_EXPORT void SecureCocoaWindow(WindowRef window, Boolean secure)
{
    if (auto w = WindowOf(window))
        for (int b : {appkit::NSWindowCloseButton, appkit::NSWindowMiniaturizeButton, appkit::NSWindowZoomButton})
            if (appkit::NSButton* button = w->standardWindowButton(b))
                button->setEnabled(!secure);
}

// The frontmost window that has a Carbon window with a nonzero reference constant; others are
// passed over.
SHIM_EXPORT WindowRef GetFrontCocoaWindow()
{
    for (auto& w : appkit::OrderedWindows())
        if (w->windowRef() && GetWRefCon(w->windowRef()) != 0)
            return w->windowRef();
    return nullptr;
}

// Goes by the style mask alone, without the reference constant that GetFrontCocoaWindow asks for.
SHIM_EXPORT WindowRef GetFrontCollapsableCocoaWindow()
{
    for (auto& w : appkit::OrderedWindows())
        if ((w->styleMask() & appkit::NSMiniaturizableWindowMask) && w->windowRef())
            return w->windowRef();
    return nullptr;
}

// The caller owns the new string and releases it.
SHIM_EXPORT void GetNameFromCocoaWindowByRef(WindowRef window, CFStringRef* name)
{
    if (!name)
        return;
    auto wrapper = appkit::NSWindow::InitWithWindowRef(window);
    *name = CFStringCreateWithCString(nullptr, wrapper->title().c_str(), kCFStringEncodingUTF8);
}

// Writes two values, vertical first and then horizontal. They are zeroed before the lookup, so an
// unknown window or one without a scroll view reads as 0, 0.
SHIM_EXPORT void GetCocoaWindowScrollPosition(WindowRef window, SInt16* position)
{
    if (!position)
        return;
    position[0] = position[1] = 0;
    auto w = WindowOf(window);
    if (!w)
        return;
    // Looks only at direct subviews of the content view and stops at the first scroll view.
    for (auto& view : w->contentView().subviews()) {
        if (auto* scroll = dynamic_cast<appkit::NSScrollView*>(view.get())) {
            appkit::NSPoint origin = scroll->documentVisibleRect().origin;
            position[0] = Clamped(origin.y);
            position[1] = Clamped(origin.x);
            return;
        }
    }
}

// A later call replaces the callback and its data.
SHIM_EXPORT void SubclassCocoaWindows(ShimMouseEventProc callback, void* userData)
{
    appkit::PoseAsNSWindow(std::make_shared<FMCustomWindow>());
    gMouseProc = callback;
    gMouseData = userData;
}

SHIM_EXPORT void CallCocoaMouseEventHandlerProcPtr(const appkit::NSEvent* event)
{
    if (event && gMouseProc)
        gMouseProc(event->eventRef, gMouseData);
}

// While a handler is installed, a further call keeps the first callback; uninstall first to change
// it.
SHIM_EXPORT void InstallWindowActivationHandler(ShimWindowActivationProc callback)
{
    if (!gActivationHandler)
        gActivationHandler = std::make_unique<FMWindowActivationHandler>(callback);
}

// Destroying the handler removes its observer; without one this does nothing.
SHIM_EXPORT void UninstallWindowActivationHandler() { gActivationHandler.reset(); }

}  // extern "C"
