// A model of the host application's AppKit side: its main menu, menus and items with their
// delegates, its windows in front-to-back order with their buttons and views, key-window
// notifications, mouse-down events that carry a Carbon event, target/action sends, a class that
// poses as NSWindow, and the EXIF data of image files. Objects are shared: a menu keeps its
// items, an item its submenu and represented object; targets and delegates are not kept.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mac/CFDictionary.h"
#include "mac/MacTypes.h"

typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueMenuRef* MenuRef;

namespace appkit {

class NSMenu;

class NSObject {
public:
    virtual ~NSObject() = default;
    // Sends a message by selector name ("terminate:"); answers the method's result, false when
    // the object has no such method.
    virtual bool performSelector(const std::string& selector, NSObject* argument) { return false; }
};

// Key-equivalent modifier mask bits.
enum : unsigned {
    NSShiftKeyMask = 1u << 17,
    NSControlKeyMask = 1u << 18,
    NSAlternateKeyMask = 1u << 19,
    NSCommandKeyMask = 1u << 20,
};

class NSMenuItem : public NSObject {
public:
    static std::shared_ptr<NSMenuItem> Make(const std::string& title, const std::string& action,
                                            const std::string& keyEquivalent);
    static std::shared_ptr<NSMenuItem> SeparatorItem();
    // A copy of everything but the menu it sits in (the submenu and represented object are shared).
    std::shared_ptr<NSMenuItem> copy() const;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    // The action's selector name; "" for none.
    const std::string& action() const { return action_; }
    void setAction(const std::string& action);
    NSObject* target() const { return target_; }
    void setTarget(NSObject* target) { target_ = target; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(const std::string& key);
    // Command alone until set.
    unsigned keyEquivalentModifierMask() const { return modifierMask_; }
    void setKeyEquivalentModifierMask(unsigned mask);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isAlternate() const { return alternate_; }
    void setAlternate(bool alternate);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isSeparatorItem() const { return separator_; }
    const std::shared_ptr<NSObject>& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::shared_ptr<NSObject> object) { representedObject_ = std::move(object); }
    const std::shared_ptr<NSMenu>& submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<NSMenu> submenu);
    // The menu it sits in, or null.
    NSMenu* menu() const { return menu_; }

private:
    friend class NSMenu;
    friend class CarbonMirror;
    void willChange();
    void changed();

    std::string title_, action_, keyEquivalent_;
    NSObject* target_ = nullptr;
    unsigned modifierMask_ = NSCommandKeyMask;
    bool enabled_ = true, alternate_ = false, hidden_ = false, separator_ = false;
    std::shared_ptr<NSObject> representedObject_;
    std::shared_ptr<NSMenu> submenu_;
    NSMenu* menu_ = nullptr;
};

// What a menu asks its delegate before it shows.
class NSMenuDelegate {
public:
    virtual ~NSMenuDelegate() = default;
    // The number of items to update one by one; -1 when the delegate does not say (then only
    // menuNeedsUpdate: is sent).
    virtual long numberOfItemsInMenu(NSMenu& menu) { return -1; }
    // Updates one item; NO stops the updating.
    virtual bool updateItem(NSMenu& menu, NSMenuItem& item, long index, bool shouldCancel) { return true; }
    virtual void menuNeedsUpdate(NSMenu& menu) {}
};

class NSMenu : public NSObject {
public:
    static std::shared_ptr<NSMenu> Make(const std::string& title);
    ~NSMenu() override;
    NSMenu(const NSMenu&) = delete;
    NSMenu& operator=(const NSMenu&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    long numberOfItems() const { return long(items_.size()); }
    // Null out of range.
    NSMenuItem* itemAtIndex(long index) const;
    std::shared_ptr<NSMenuItem> sharedItemAtIndex(long index) const;
    // -1 when the item is not in this menu.
    long indexOfItem(const NSMenuItem* item) const;
    // false (and nothing changes) for an index outside 0 to the count, or an item in a menu.
    bool insertItem(std::shared_ptr<NSMenuItem> item, long index);
    bool addItem(std::shared_ptr<NSMenuItem> item) { return insertItem(std::move(item), numberOfItems()); }
    // false for an index out of range.
    bool removeItemAtIndex(long index);
    NSMenuDelegate* delegate() const { return delegate_; }
    void setDelegate(NSMenuDelegate* delegate) { delegate_ = delegate; }
    // Asks the delegate to bring the items up to date, as AppKit does before showing the menu.
    void update();

    // Whether anything shown changed since the Carbon side last mirrored it.
    bool changedSinceMirror() const { return changed_; }

private:
    friend class NSMenuItem;
    friend class CarbonMirror;
    explicit NSMenu(const std::string& title) : title_(title) {}
    // Around every change: the Carbon side's edits are taken in before, and the Carbon side
    // changed alike after, so that both sides stay one menu.
    void willChange();

    std::string title_;
    std::vector<std::shared_ptr<NSMenuItem>> items_;
    NSMenuDelegate* delegate_ = nullptr;
    MenuRef carbon_ = nullptr;
    std::vector<CFStringRef> mirroredTexts_;  // retained: the text each Carbon item was given
    bool changed_ = true;
    bool drawnByCarbon_ = false;  // carbon_ is an existing menu that the AppKit side never rewrites
};

// The application -------------------------------------------------------------------------------
std::shared_ptr<NSMenu> MainMenu();
void SetMainMenu(std::shared_ptr<NSMenu> menu);

// Windows ---------------------------------------------------------------------------------------
struct NSPoint {
    double x = 0, y = 0;
};
struct NSSize {
    double width = 0, height = 0;
};
struct NSRect {
    NSPoint origin;
    NSSize size;
};

class NSView : public NSObject {
public:
    void addSubview(std::shared_ptr<NSView> view) { subviews_.push_back(std::move(view)); }
    const std::vector<std::shared_ptr<NSView>>& subviews() const { return subviews_; }

private:
    std::vector<std::shared_ptr<NSView>> subviews_;
};

class NSScrollView : public NSView {
public:
    // The part of the document shown; its origin moves as the view scrolls.
    NSRect documentVisibleRect() const { return visible_; }
    void scrollTo(NSPoint origin) { visible_.origin = origin; }
    void setVisibleSize(NSSize size) { visible_.size = size; }

private:
    NSRect visible_;
};

class NSButton : public NSObject {
public:
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

enum NSWindowButton { NSWindowCloseButton = 0, NSWindowMiniaturizeButton = 1, NSWindowZoomButton = 2 };

enum : unsigned {
    NSBorderlessWindowMask = 0,
    NSTitledWindowMask = 1,
    NSClosableWindowMask = 2,
    NSMiniaturizableWindowMask = 4,
    NSResizableWindowMask = 8,
};

enum NSEventType { NSLeftMouseDown = 1, NSLeftMouseUp = 2, NSRightMouseDown = 3, NSRightMouseUp = 4, NSKeyDown = 10 };

struct NSEvent {
    NSEventType type;
    // The Carbon event it was made from (null for none).
    EventRef eventRef = nullptr;
};

extern const char* const NSWindowDidBecomeKeyNotification;

class NSWindow : public NSObject {
public:
    // A window of the application, put in front of the others (a null ref: an AppKit-only window).
    static std::shared_ptr<NSWindow> Make(WindowRef windowRef, unsigned styleMask, const std::string& title);
    // A wrapper of a Carbon window that is no window of the application's list; its title is
    // the Carbon window's.
    static std::shared_ptr<NSWindow> InitWithWindowRef(WindowRef windowRef);

    WindowRef windowRef() const { return windowRef_; }
    unsigned styleMask() const { return styleMask_; }
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    // Null for a button number out of range.
    NSButton* standardWindowButton(int which);
    NSView& contentView() { return *contentView_; }

    // Dispatches an event: to the class that poses as NSWindow when there is one, else to
    // NSWindow's own sendEvent:.
    void sendEvent(const NSEvent& event);
    void rightMouseDown(const NSEvent& event);
    // NSWindow's own implementations, which a posing class reaches as its superclass's.
    void superSendEvent(const NSEvent& event);
    void superRightMouseDown(const NSEvent& event);
    // Events that reached NSWindow's own sendEvent: (what the window went on to handle).
    const std::vector<NSEvent>& handledEvents() const { return handled_; }

    // Brings the window to the front and makes it key (observers hear it).
    void makeKeyAndOrderFront();
    // Takes the window out of the application's list.
    void close();

private:
    NSWindow(WindowRef ref, unsigned styleMask, const std::string& title);

    WindowRef windowRef_;
    unsigned styleMask_;
    std::string title_;
    NSButton buttons_[3];
    std::shared_ptr<NSView> contentView_;
    std::vector<NSEvent> handled_;
};

// The application's windows, front to back: the model's own list, read without a copy (a front
// window is asked for at every event); it changes as windows open, close and come to the front.
const std::vector<std::shared_ptr<NSWindow>>& OrderedWindows();
// The frontmost of the application's windows with this Carbon window (null for none or a null
// window), found without a walk of the list.
std::shared_ptr<NSWindow> WindowWithRef(WindowRef windowRef);

// A class that poses as NSWindow: from then on every window's sendEvent: and rightMouseDown:
// go to it. Posing cannot be undone; a later class replaces an earlier one.
class NSWindowPosingClass {
public:
    virtual ~NSWindowPosingClass() = default;
    virtual void sendEvent(NSWindow& self, const NSEvent& event) { self.superSendEvent(event); }
    virtual void rightMouseDown(NSWindow& self, const NSEvent& event) { self.superRightMouseDown(event); }
};
void PoseAsNSWindow(std::shared_ptr<NSWindowPosingClass> posingClass);

// Notifications ---------------------------------------------------------------------------------
typedef std::function<void(NSObject* object)> NotificationHandler;
// Adds an observer of a notification from any object.
void AddObserver(const void* observer, const std::string& name, NotificationHandler handler);
// Removes every registration of an observer.
void RemoveObserver(const void* observer);
void PostNotification(const std::string& name, NSObject* object);

// Images ----------------------------------------------------------------------------------------
// The EXIF properties of the image file at a path (a new dictionary the caller releases), or
// null when the file holds no image with EXIF data.
CFDictionaryRef CopyImageEXIFProperties(const std::string& path);

}  // namespace appkit
