/*
 * Builds windows from JSON layouts and keeps them in sWindows, front window first. CreateWindow
 * makes the window object, adds its panes recursively, sets its buttons and then runs the
 * finishing hooks; a failure on the way gives null. The constructor puts a window in front, Select
 * moves it there again, and the destructor takes it out. Showing, hiding, selecting and ending are
 * reported to the one observer all windows share. Return, Enter, Escape and a dialog's close box
 * work by clicking a button.
 */
#include "pp/LWindow.h"

#include "pp/URegistrar.h"
#include "pp/UResources.h"

#include <algorithm>

namespace {

MessageT MessageOf(const JsonValue& value)
{
    if (value.GetKind() == JsonValue::Kind::kString)
        return MessageT(FourCharCodeOf(value.AsString()));
    return MessageT(value.AsInt());
}

// A layout writes left, top, width, height, while Rect takes top, left, bottom, right. So 10, 20,
// 100, 50 becomes top 20, left 10, bottom 70, right 110. A list without exactly four entries gives
// an empty frame.
Rect FrameOf(const JsonValue& frame)
{
    const auto& n = frame.Items();
    if (n.size() != 4)
        return Rect{};
    const SInt16 left = SInt16(n[0].AsInt()), top = SInt16(n[1].AsInt());
    return Rect{top, left, SInt16(top + n[3].AsInt()), SInt16(left + n[2].AsInt())};
}

// The letters l, t, r and b may come in any order, and a missing letter leaves that edge unbound:
// "ltr" keeps the pane at the top and stretches it in width.
SPaneBinding BindingOf(const std::string& edges)
{
    SPaneBinding binding;
    binding.left = edges.find('l') != std::string::npos;
    binding.top = edges.find('t') != std::string::npos;
    binding.right = edges.find('r') != std::string::npos;
    binding.bottom = edges.find('b') != std::string::npos;
    return binding;
}

SPaneInfo InfoOf(const JsonValue& entry)
{
    SPaneInfo info;
    info.paneID = PaneIDT(entry["id"].AsInt());
    info.frame = FrameOf(entry["frame"]);
    info.title = entry["title"].AsString();
    info.value = SInt32(entry["value"].AsInt());
    info.message = MessageOf(entry["message"]);
    info.binding = BindingOf(entry["bind"].AsString());
    // Points into the parsed layout, which CreateWindow holds only until it returns, so a pane
    // must read what it needs from it during creation.
    info.extra = &entry;
    return info;
}

bool AddPanes(LView& view, const JsonValue& panes);

// One pane of a layout with its sub-panes or panels.
bool AddPane(LView& view, const JsonValue& entry)
{
    const ClassIDT classID = ClassIDT(FourCharCodeOf(entry["class"].AsString()));
    std::unique_ptr<LPane> pane = URegistrar::CreateObject(classID, InfoOf(entry));
    // One pane that cannot be created fails the whole layout: the false passes up through AddPanes
    // to CreateWindow, which drops the window.
    if (pane == nullptr)
        return false;
    LPane* added = view.AddSubPane(std::move(pane));
    auto* subView = dynamic_cast<LView*>(added);
    if (entry.Has("panes") && (subView == nullptr || !AddPanes(*subView, entry["panes"])))
        return false;
    if (entry.Has("panels")) {
        if (subView == nullptr)
            return false;
        PaneIDT panelID = 0;
        for (const JsonValue& panel : entry["panels"].Items()) {
            SPaneInfo info;
            // Counts -1, -2 and so on, which keeps panels clear of 0, the number ClickButton takes
            // as no pane.
            info.paneID = --panelID;  // panels have no ids of their own
            // A panel fills its view and follows its size.
            const Rect& whole = subView->GetFrame();
            info.frame = Rect{0, 0, SInt16(whole.bottom - whole.top), SInt16(whole.right - whole.left)};
            info.binding = SPaneBinding{true, true, true, true};
            auto* panelView = static_cast<LView*>(subView->AddSubPane(std::make_unique<LView>(info)));
            if (!AddPanes(*panelView, panel))
                return false;
        }
    }
    return true;
}

bool AddPanes(LView& view, const JsonValue& panes)
{
    for (const JsonValue& entry : panes.Items())
        if (!AddPane(view, entry))
            return false;
    return true;
}

// Sub-panes finish before the view that holds them, so a view's FinishCreateSelf can rely on
// finished contents.
void FinishCreate(LPane& pane)
{
    if (auto* view = dynamic_cast<LView*>(&pane))
        for (const auto& sub : view->GetSubPanes())
            FinishCreate(*sub);
    pane.FinishCreateSelf();
}

// Lists a control before the controls inside it, since a pane can be both a control and a view.
void CollectControls(LView& view, std::vector<LControl*>& controls)
{
    for (const auto& pane : view.GetSubPanes()) {
        if (auto* control = dynamic_cast<LControl*>(pane.get()))
            controls.push_back(control);
        if (auto* sub = dynamic_cast<LView*>(pane.get()))
            CollectControls(*sub, controls);
    }
}

}  // namespace

LWindow::LWindow(const SPaneInfo& info) : LView(info)
{
    // Calls the LView version on purpose: LWindow::Hide would report kHidden to the observer for a
    // window still being built.
    LView::Hide();  // windows are built hidden
    sWindows.insert(sWindows.begin(), this);
}

LWindow::~LWindow()
{
    // Sent before the window leaves sWindows, so the observer can still find it there. Parts
    // belonging to derived classes are already destroyed by then.
    Notify(Event::kEnded);
    sWindows.erase(std::remove(sWindows.begin(), sWindows.end(), this), sWindows.end());
}

std::unique_ptr<LWindow> LWindow::CreateWindow(ResIDT layoutID, LCommander* super)
{
    const auto layout = GetJsonResource(ResType_Layout, layoutID);
    if (!layout || !layout->IsObject())
        return nullptr;
    const ClassIDT classID = layout->Has("class") ? ClassIDT(FourCharCodeOf((*layout)["class"].AsString())) : class_ID;
    SPaneInfo info = InfoOf(*layout);
    std::unique_ptr<LPane> pane = URegistrar::CreateObject(classID, info);
    auto* window = dynamic_cast<LWindow*>(pane.get());
    if (window == nullptr)
        return nullptr;
    // The cast pointer takes over ownership, and pane must release it at once or the window would
    // be deleted twice.
    std::unique_ptr<LWindow> owned(window);
    pane.release();
    owned->mLayoutID = layoutID;
    // Replaces the value the LDialogBox constructor set; whether the class is LDialogBox is only
    // handed over as the fallback.
    owned->mModal = (*layout)["modal"].AsBool(classID == LDialogBox::class_ID);
    owned->SetSuperCommander(super);
    if (layout->Has("minimum")) {
        const auto& size = (*layout)["minimum"].Items();
        if (size.size() == 2)
            owned->mMinimumSize = SPoint32{SInt32(size[0].AsInt()), SInt32(size[1].AsInt())};
    }
    if (!AddPanes(*owned, (*layout)["panes"]))
        return nullptr;
    owned->SetDefaultButton(PaneIDT((*layout)["default"].AsInt()));
    owned->SetCancelButton(PaneIDT((*layout)["cancel"].AsInt()));
    // Comes last so that the hooks find all panes, both button IDs and the super commander in
    // place.
    FinishCreate(*owned);
    return owned;
}

LWindow* LWindow::FindWindowByID(ResIDT layoutID)
{
    for (LWindow* window : sWindows)
        if (window->mLayoutID == layoutID)
            return window;
    return nullptr;
}

LWindow* LWindow::FindFrontRegular()
{
    for (LWindow* window : sWindows)
        if (window->IsRegular())
            return window;
    return nullptr;
}

void LWindow::Select()
{
    // Taking the window out before putting it in front keeps a single entry for it in the list.
    sWindows.erase(std::remove(sWindows.begin(), sWindows.end(), this), sWindows.end());
    sWindows.insert(sWindows.begin(), this);
    LCommander::SwitchTarget(this);
    // A hidden window still moves to the front and becomes the target, but the observer hears
    // nothing of it.
    if (IsVisible())
        Notify(Event::kSelected);
}

void LWindow::AttemptClose()
{
    // The handler may end the window: nothing of it is used afterwards.
    if (mCloseHandler) {
        // Runs a copy, because a handler that ends the window also destroys mCloseHandler while it
        // would still be executing.
        const std::function<void()> handler = mCloseHandler;
        handler();
    } else {
        Hide();
    }
}

Boolean LWindow::ObeyCommand(CommandT command, void* ioParam)
{
    // A modal window does not act on cmd_Close itself but passes it on. FindCommandStatus uses the
    // same condition, and the two must stay in step or the menu would offer something the window
    // does not do.
    if (command == cmd_Close && !mModal) {
        AttemptClose();
        return true;
    }
    return LCommander::ObeyCommand(command, ioParam);
}

void LWindow::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    if (command == cmd_Close && !mModal) {
        status.enabled = true;
        return;
    }
    LCommander::FindCommandStatus(command, status);
}

bool LWindow::ResizeWindowTo(SInt16 width, SInt16 height)
{
    // Must come before mMinimumSize is dereferenced below, and may hold only for windows that have
    // a minimum.
    if (!IsResizable())
        return false;
    const Rect& frame = GetFrame();
    width = std::max<SInt16>(width, SInt16(mMinimumSize->h));
    height = std::max<SInt16>(height, SInt16(mMinimumSize->v));
    // A window 300 wide with a minimum of 200, asked to become 150, is first raised to 200 and so
    // gets a delta of -100. False means that the size did not change.
    const SInt16 widthDelta = SInt16(width - (frame.right - frame.left));
    const SInt16 heightDelta = SInt16(height - (frame.bottom - frame.top));
    if (widthDelta == 0 && heightDelta == 0)
        return false;
    ResizeFrameBy(widthDelta, heightDelta);
    return true;
}

void LWindow::SetObserver(std::function<void(LWindow&, Event)> observer)
{
    sObserver = std::move(observer);
}

void LWindow::Notify(Event event)
{
    if (sObserver)
        sObserver(*this, event);
}

void LWindow::Show()
{
    LView::Show();
    Notify(Event::kShown);
}

void LWindow::Hide()
{
    LView::Hide();
    Notify(Event::kHidden);
}

std::vector<LControl*> LWindow::GetControls()
{
    std::vector<LControl*> controls;
    CollectControls(*this, controls);
    return controls;
}

void LWindow::LinkListenerToControls(LListener* listener)
{
    for (LControl* control : GetControls())
        control->AddListener(listener);
}

LDialogBox::LDialogBox(const SPaneInfo& info) : LWindow(info)
{
    mModal = true;
}

void LDialogBox::AttemptClose()
{
    // The close box of a dialog is its cancel button.
    if (!ClickButton(GetCancelButton()))
        LWindow::AttemptClose();
}

// False tells the caller that nothing was clicked, whether the ID is 0, is not that of a control
// or belongs to a disabled one, so the caller can fall back to other handling.
bool LWindow::ClickButton(PaneIDT paneID)
{
    auto* button = paneID != 0 ? dynamic_cast<LControl*>(FindPaneByID(paneID)) : nullptr;
    if (button == nullptr || !button->IsEnabled())
        return false;
    button->SimulateHotSpotClick();
    return true;
}

Boolean LWindow::HandleKeyPress(const SKeyEvent& key)
{
    // When no button takes the key, it goes on to LCommander instead of being swallowed.
    if ((key.charCode == char_Return || key.charCode == char_Enter) && ClickButton(mDefaultButton))
        return true;
    if (key.charCode == char_Escape && ClickButton(mCancelButton))
        return true;
    return LCommander::HandleKeyPress(key);
}

// Panels count from 1 in sub-pane order, and a number out of range changes nothing. Switching to 2
// of 3 hides the first, shows the second and hides the third.
void LMultiPanelView::SwitchToPanel(SInt32 panel)
{
    if (panel < 1 || panel > CountPanels())
        return;
    SetValue(panel);
    SInt32 index = 1;
    for (const auto& sub : GetSubPanes())
        index++ == panel ? sub->Show() : sub->Hide();
}
