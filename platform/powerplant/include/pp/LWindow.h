// Windows and dialogs built from layout resources by numeric id. A window is a view (it holds
// the panes) and a commander (keys and commands reach its panes through it).
#pragma once

#include "pp/LCommander.h"
#include "pp/LControl.h"
#include "pp/LListener.h"
#include "pp/LPane.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LWindow : public LView, public LCommander {
public:
    static constexpr ClassIDT class_ID = 'wind';

    explicit LWindow(const SPaneInfo& info);
    ~LWindow() override;
    ClassIDT GetClassID() const override { return class_ID; }

    // The window of a layout resource with all its panes; null when the layout is missing, is no
    // JSON or names a pane class nobody registered.
    static std::unique_ptr<LWindow> CreateWindow(ResIDT layoutID, LCommander* super);
    // The open window built from that layout, frontmost first; null.
    static LWindow* FindWindowByID(ResIDT layoutID);
    static const std::vector<LWindow*>& GetWindowList() { return sWindows; }

    // What the toolkit binding hears about windows: shown, hidden, ended, selected (to come
    // forward, restored and with the focus), and the user's asks to minimize or zoom them.
    enum class Event { kShown, kHidden, kEnded, kSelected, kMinimize, kZoom };
    static void SetObserver(std::function<void(LWindow& window, Event event)> observer);

    ResIDT GetLayoutID() const { return mLayoutID; }
    // A window whose layout gives a "minimum" size can be resized down to it; the others keep
    // their layout's size.
    bool IsResizable() const { return mMinimumSize.has_value(); }
    SPoint32 GetMinimumSize() const { return mMinimumSize.value_or(SPoint32{}); }
    // The user resized the window: its panes follow as they are bound. The size is held to the
    // minimum; false when the window is not resizable or its size stays.
    bool ResizeWindowTo(SInt16 width, SInt16 height);
    bool IsModal() const { return mModal; }

    // Brings the window to the front, restored from the dock and with the focus, and makes it the
    // target.
    virtual void Select();
    // A regular window: shown and not modal, so the Window menu lists it.
    bool IsRegular() const { return IsVisible() && !mModal; }
    // The frontmost regular window; null when there is none.
    static LWindow* FindFrontRegular();
    void Minimize() { Notify(Event::kMinimize); }
    void Zoom() { Notify(Event::kZoom); }
    // The user asked to close the window (its close box, or Close while it is the target). The
    // owner decides through the close handler; without one the window hides.
    void SetCloseHandler(std::function<void()> handler) { mCloseHandler = std::move(handler); }
    virtual void AttemptClose();
    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;
    // The mark of a window whose document has changes that are not saved.
    void SetModifiedMark(bool marked) { mModifiedMark = marked; }
    bool GetModifiedMark() const { return mModifiedMark; }
    void Show() override;
    void Hide() override;

    // A point of the window's content on the screen: where the toolkit shows the window, when it
    // tells; otherwise the frame's place.
    Point ContentToScreen(Point local) const
    {
        if (mContentToScreen)
            return mContentToScreen(local);
        return Point{SInt16(GetFrame().top + local.v), SInt16(GetFrame().left + local.h)};
    }
    void SetContentToScreen(std::function<Point(Point)> map) { mContentToScreen = std::move(map); }

    // Return or Enter clicks the default button, Escape the cancel button (the layout's
    // "default" and "cancel"); 0 for none.
    void SetDefaultButton(PaneIDT paneID) { mDefaultButton = paneID; }
    void SetCancelButton(PaneIDT paneID) { mCancelButton = paneID; }
    PaneIDT GetDefaultButton() const { return mDefaultButton; }
    PaneIDT GetCancelButton() const { return mCancelButton; }
    Boolean HandleKeyPress(const SKeyEvent& key) override;

    // Every control of the window (in panels too), in layout order.
    std::vector<LControl*> GetControls();
    // Adds the listener to every control of the window.
    void LinkListenerToControls(LListener* listener);

protected:
    ResIDT mLayoutID = 0;
    bool mModal = false;
    std::optional<SPoint32> mMinimumSize;
    bool mModifiedMark = false;
    std::function<void()> mCloseHandler;
    std::function<Point(Point)> mContentToScreen;

    // Clicks the button when it is there and enabled.
    bool ClickButton(PaneIDT paneID);

private:
    void Notify(Event event);

    PaneIDT mDefaultButton = 0;
    PaneIDT mCancelButton = 0;

    static inline std::vector<LWindow*> sWindows;
    static inline std::function<void(LWindow&, Event)> sObserver;
};

// A modal dialog; its close box is its cancel button.
class LDialogBox : public LWindow {
public:
    static constexpr ClassIDT class_ID = 'dlog';

    explicit LDialogBox(const SPaneInfo& info);
    ClassIDT GetClassID() const override { return class_ID; }

    void AttemptClose() override;
};

// Panels of which one is shown at a time; the value is the shown panel, from 1. All panels are
// built with the window.
class LMultiPanelView : public LView {
public:
    static constexpr ClassIDT class_ID = 'mpvw';

    explicit LMultiPanelView(const SPaneInfo& info) : LView(info) {}
    ClassIDT GetClassID() const override { return class_ID; }

    void SwitchToPanel(SInt32 panel);
    SInt32 GetCurrentPanel() const { return GetValue(); }
    SInt32 CountPanels() const { return SInt32(GetSubPanes().size()); }
};
