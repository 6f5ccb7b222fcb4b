/*
 * Gives the simulated host an AppKit side: each host window gets an NSWindow, kept in a map by the
 * address of its HostWindow. The constructor takes in the windows already open and then follows
 * the rest through objects_.onWindowChange. The application menu exists only from version 55 on,
 * and without it the menu methods do nothing. AppKit's test state is shared by the whole process
 * and is reset at both ends of the object's life, so two of these must not live at once.
 */
#include "host/HostAppKit.h"

#include "appkit/testing/AppKit.h"
#include "mac/AEDataModel.h"
#include "mac/Menus.h"

namespace host {

// Carries out the host's own items of the application menu.
class HostAppKit::Responder : public appkit::NSObject {
public:
    explicit Responder(MacHost& host) : host_(host) {}
    // Logs the selector and answers true for any name, so each item sent here counts as carried
    // out.
    bool performSelector(const std::string& selector, appkit::NSObject* argument) override
    {
        host_.Log().Add("appmenu", "ran " + selector);
        return true;
    }

private:
    MacHost& host_;
};

// Brings the host's own items up to date; counts the requests.
class HostAppKit::Delegate : public appkit::NSMenuDelegate {
public:
    void menuNeedsUpdate(appkit::NSMenu&) override { ++updates; }
    int updates = 0;
};

HostAppKit::HostAppKit(MacHost& host, HostObjects& objects, int version)
    : host_(host), objects_(objects), responder_(std::make_unique<Responder>(host)),
      delegate_(std::make_unique<Delegate>())
{
    appkit::testing::ResetAppKit();
    appkit::testing::LoadCarbonMenuLookup();
    // These windows opened before the hook below was set, so they are entered by hand as if they
    // had just opened.
    for (HostWindow* w : objects_.Windows())
        WindowChanged(*w, WindowChange::Opened);
    // The hook captures this, so it must be cleared before the object goes away.
    objects_.onWindowChange = [this](HostWindow& w, WindowChange change) { WindowChanged(w, change); };
    if (version >= 55) {
        applMenu_ = appkit::testing::InstallHostApplicationMenu({"FileMaker Pro", responder_.get(), delegate_.get()});
    }
}

HostAppKit::~HostAppKit()
{
    // The hook goes first, so that no window change reaches a half-destroyed object. The windows
    // and the menu are let go before AppKit's state is reset.
    objects_.onWindowChange = nullptr;
    windows_.clear();
    applMenu_.reset();
    appkit::testing::ResetAppKit();
}

void HostAppKit::WindowChanged(HostWindow& w, WindowChange change)
{
    switch (change) {
    case WindowChange::Opened: {
        auto window = appkit::NSWindow::Make(w.window,
                                             appkit::NSTitledWindowMask | appkit::NSClosableWindowMask |
                                                 appkit::NSMiniaturizableWindowMask | appkit::NSResizableWindowMask,
                                             w.title);
        // Scroll looks for this view and does nothing in a window without one.
        window->contentView().addSubview(std::make_shared<appkit::NSScrollView>());
        windows_[&w] = window;
        secured_[&w] = false;
        break;
    }
    case WindowChange::Selected:
        if (auto window = WindowOf(w))
            window->makeKeyAndOrderFront();
        break;
    case WindowChange::Retitled:
        if (auto window = WindowOf(w))
            window->setTitle(w.title);
        break;
    case WindowChange::ModeChanged:
        break;
    case WindowChange::Closing:
        if (auto window = WindowOf(w))
            window->close();
        // Both entries must go, because the key is an address that a later window may get again.
        windows_.erase(&w);
        secured_.erase(&w);
        break;
    }
}

void HostAppKit::ShowHostBar(MenuRef bar)
{
    if (!applMenu_ || !bar)
        return;
    std::vector<MenuRef> menus;
    // Carbon numbers menu items from 1. The loop starts at 2 and so leaves out the bar's first
    // menu: a bar of four items gives at most items 2, 3 and 4. Items without a submenu are passed
    // over.
    for (UInt32 i = 2; i <= CountMenuItems(bar); ++i) {
        MenuRef menu = nullptr;
        if (GetMenuItemHierarchicalMenu(bar, i, &menu) == noErr && menu)
            menus.push_back(menu);
    }
    appkit::testing::SetMainMenuCarbonMenus(menus);
}

std::shared_ptr<appkit::NSWindow> HostAppKit::WindowOf(const HostWindow& w) const
{
    auto it = windows_.find(&w);
    return it == windows_.end() ? nullptr : it->second;
}

void HostAppKit::Scroll(const HostWindow& w, double horizontal, double vertical)
{
    auto window = WindowOf(w);
    if (!window)
        return;
    // Only the first scroll view among the content view's direct children is moved.
    for (auto& view : window->contentView().subviews())
        if (auto* scroll = dynamic_cast<appkit::NSScrollView*>(view.get())) {
            scroll->scrollTo({horizontal, vertical});
            return;
        }
}

void HostAppKit::MouseDown(const HostWindow& w, Point global, EventMouseButton button, UInt32 modifiers,
                           Point windowLocal)
{
    auto window = WindowOf(w);
    EventRef event = nullptr;
    // The window is tested first, so no event is created that the early return would leave
    // unreleased.
    if (!window || CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, GetCurrentEventTime(),
                               kEventAttributeUserEvent, &event) != noErr)
        return;
    // SetEventParameter takes the address of the value, so the window reference is put into a
    // local variable.
    WindowRef ref = w.window;
    SetEventParameter(event, kEventParamMouseLocation, typeQDPoint, sizeof global, &global);
    SetEventParameter(event, kEventParamMouseButton, typeMouseButton, sizeof button, &button);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    SetEventParameter(event, kEventParamWindowRef, typeWindowRef, sizeof ref, &ref);
    SetEventParameter(event, kEventParamWindowMouseLocation, typeQDPoint, sizeof windowLocal, &windowLocal);
    appkit::testing::MouseDown(*window, button == kEventMouseButtonSecondary, event);
    // Balances CreateEvent above; the event is needed until the click has been delivered.
    ReleaseEvent(event);
}

bool HostAppKit::ChooseApplicationMenuItem(long index)
{
    if (!applMenu_)
        return false;
    // Opening comes before the lookup, so the index counts in the menu as it stands once open. The
    // choice is logged even when no item has that index, then without a title.
    appkit::testing::OpenMenu(*applMenu_);
    appkit::NSMenuItem* item = applMenu_->itemAtIndex(index);
    host_.Log().Add("appmenu", "choose " + std::to_string(index) + (item ? " \"" + item->title() + "\"" : ""));
    return appkit::testing::ChooseItem(*applMenu_, index);
}

std::string HostAppKit::DumpApplicationMenu() const
{
    return applMenu_ ? appkit::testing::DumpMenu(*applMenu_) : "";
}

// Compares the title bar buttons with the state last noted for the window and logs a line only
// when that state changes, so repeated calls add nothing.
void HostAppKit::NoticeChanges()
{
    for (auto& [w, window] : windows_) {
        // secured holds if all three buttons are disabled, unsecured if all three are enabled.
        // With only the close button disabled both are false: nothing is logged and the noted
        // state stays.
        bool secured = true, unsecured = true;
        for (int b : {appkit::NSWindowCloseButton, appkit::NSWindowMiniaturizeButton, appkit::NSWindowZoomButton}) {
            bool enabled = window->standardWindowButton(b)->isEnabled();
            secured = secured && !enabled;
            unsecured = unsecured && enabled;
        }
        // A reference into the map, so the assignment below updates the noted state itself.
        bool& last = secured_[w];
        if (secured && !last)
            host_.Log().Add("window", "secured \"" + w->title + "\"");
        else if (unsecured && last)
            host_.Log().Add("window", "unsecured \"" + w->title + "\"");
        if (secured || unsecured)
            last = secured;
    }
}

}  // namespace host
