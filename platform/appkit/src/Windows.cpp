/*
 * Keeps the model's windows in a front-to-back list with an index by Carbon window, and sends
 * their events through a posing class when one is set. Make enters a window in both places and
 * close takes it out of both, so the two have to change together. The super functions hold the
 * default handling that runs when there is no posing class.
 */
#include <algorithm>

#include "AppKitState.h"
#include "mac/CFString.h"
#include "mac/MacWindows.h"

namespace appkit {

const char* const NSWindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";

NSWindow::NSWindow(WindowRef ref, unsigned styleMask, const std::string& title)
    : windowRef_(ref), styleMask_(styleMask), title_(title), contentView_(std::make_shared<NSView>())
{
}

std::shared_ptr<NSWindow> NSWindow::Make(WindowRef windowRef, unsigned styleMask, const std::string& title)
{
    std::shared_ptr<NSWindow> window(new NSWindow(windowRef, styleMask, title));
    auto& list = State().windows;
    // A new window starts as the frontmost. One without a Carbon window is in this list but not in
    // the index.
    list.insert(list.begin(), window);
    if (windowRef)
        State().windowsByRef[windowRef].push_back(window);
    return window;
}

std::shared_ptr<NSWindow> NSWindow::InitWithWindowRef(WindowRef windowRef)
{
    std::string title;
    CFStringRef carbonTitle = nullptr;
    if (windowRef && CopyWindowTitleAsCFString(windowRef, &carbonTitle) == noErr && carbonTitle) {
        char buffer[1024];
        if (CFStringGetCString(carbonTitle, buffer, sizeof buffer, kCFStringEncodingUTF8))
            title = buffer;
        CFRelease(carbonTitle);
    }
    // Unlike Make, this registers nothing: the window is in neither the list nor the index, and
    // the returned reference is its sole owner.
    return std::shared_ptr<NSWindow>(new NSWindow(windowRef, NSTitledWindowMask, title));
}

NSButton* NSWindow::standardWindowButton(int which)
{
    return which >= NSWindowCloseButton && which <= NSWindowZoomButton ? &buttons_[which] : nullptr;
}

void NSWindow::sendEvent(const NSEvent& event)
{
    // The local reference keeps the posing class alive through the call, even if the handler
    // installs another.
    if (auto posing = State().posingClass)
        posing->sendEvent(*this, event);
    else
        superSendEvent(event);
}

void NSWindow::rightMouseDown(const NSEvent& event)
{
    if (auto posing = State().posingClass)
        posing->rightMouseDown(*this, event);
    else
        superRightMouseDown(event);
}

void NSWindow::superSendEvent(const NSEvent& event)
{
    handled_.push_back(event);
    // A right click goes back through rightMouseDown, so a posing class gets a second chance at it
    // after the event is recorded.
    if (event.type == NSRightMouseDown)
        rightMouseDown(event);
}

void NSWindow::superRightMouseDown(const NSEvent&) {}

void NSWindow::makeKeyAndOrderFront()
{
    auto& list = State().windows;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& w) { return w.get() == this; });
    // Brings this window forward and keeps the order of the others: A, B, C becomes C, A, B when C
    // is made key.
    if (it != list.end())
        std::rotate(list.begin(), it, it + 1);
    PostNotification(NSWindowDidBecomeKeyNotification, this);
}

void NSWindow::close()
{
    auto& list = State().windows;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& w) { return w.get() == this; });
    if (it == list.end())
        return;
    // The index entry goes first, because it is found through *it, which the erase from the list
    // makes invalid.
    if (auto byRef = State().windowsByRef.find(windowRef_); byRef != State().windowsByRef.end()) {
        auto& same = byRef->second;
        same.erase(std::find(same.begin(), same.end(), *it));
        if (same.empty())
            State().windowsByRef.erase(byRef);
    }
    list.erase(it);  // the caller's reference keeps the window alive until it lets go
}

const std::vector<std::shared_ptr<NSWindow>>& OrderedWindows() { return State().windows; }

std::shared_ptr<NSWindow> WindowWithRef(WindowRef windowRef)
{
    auto byRef = State().windowsByRef.find(windowRef);
    if (!windowRef || byRef == State().windowsByRef.end())
        return nullptr;
    // The index is in order of creation, not front to back, so it can answer by itself just when
    // it holds a single window.
    if (byRef->second.size() == 1)
        return byRef->second.front();
    for (auto& w : State().windows)  // several windows of one Carbon window: the frontmost
        if (w->windowRef() == windowRef)
            return w;
    return nullptr;
}

void PoseAsNSWindow(std::shared_ptr<NSWindowPosingClass> posingClass) { State().posingClass = std::move(posingClass); }

}  // namespace appkit
