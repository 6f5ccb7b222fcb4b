/*
 * Turns changes of a control's value into broadcasts, and builds radio groups and popup menus on
 * top. A control stores the new value first and then sends mValueMessage with it. A radio group
 * listens to its radios and keeps the ID of the current one as its own value. Changes that must
 * stay silent go through LPane::SetValue, which bypasses the broadcast in LControl::SetValue.
 */
#include "pp/LControl.h"

#include "pp/UJson.h"

LControl::LControl(const SPaneInfo& info)
    : LPane(info), mValueMessage(info.message), mIsCommandButton(info.extra != nullptr && (*info.extra)["command"].AsBool())
{
}

void LControl::SimulateHotSpotClick()
{
    BroadcastValueMessage();
}

void LControl::SetValue(SInt32 value)
{
    if (value == GetValue())
        return;
    LPane::SetValue(value);
    BroadcastValueMessage();
}

void LControl::BroadcastValueMessage()
{
    if (mValueMessage != msg_Nothing) {
        // Listeners get a pointer to this local, so they must copy the value rather than keep the
        // pointer.
        SInt32 value = GetValue();
        BroadcastMessage(mValueMessage, &value);
    }
}

void LRadioGroupView::FinishCreateSelf()
{
    for (const auto& pane : GetSubPanes())
        if (auto* radio = dynamic_cast<LRadioButton*>(pane.get())) {
            radio->AddListener(this);
            // The first radio found on gives the group its value; after that the value is no
            // longer 0 and later ones are passed over.
            if (radio->GetValue() != 0 && GetValue() == 0)
                LPane::SetValue(radio->GetPaneID());
        }
}

void LRadioGroupView::SetCurrentRadioID(PaneIDT radioID)
{
    for (const auto& pane : GetSubPanes())
        if (auto* radio = dynamic_cast<LRadioButton*>(pane.get()); radio != nullptr && radio->GetPaneID() == radioID)
            radio->SetValue(1);
}

void LRadioGroupView::ListenToMessage(MessageT, void*)
{
    // The radio that is on now becomes the current one; the others go off.
    PaneIDT on = 0;
    // With radio 11 current, turning on 12 gives on = 12, and 11 is then cleared without a
    // broadcast that would lead back here. When only the current radio is on, or none is, nothing
    // changes.
    for (const auto& pane : GetSubPanes())
        if (auto* radio = dynamic_cast<LRadioButton*>(pane.get());
            radio != nullptr && radio->GetValue() != 0 && radio->GetPaneID() != GetValue())
            on = radio->GetPaneID();
    if (on == 0)
        return;
    LPane::SetValue(on);
    for (const auto& pane : GetSubPanes())
        if (auto* radio = dynamic_cast<LRadioButton*>(pane.get()); radio != nullptr && radio->GetPaneID() != on)
            radio->LPane::SetValue(0);
}

LPopupButton::LPopupButton(const SPaneInfo& info) : LControl(info)
{
    const std::string& titles = info.title;
    if (titles.empty())
        return;
    // Splits at each bar and keeps empty parts: "Red||Blue" gives "Red", "" and "Blue", which are
    // items 1, 2 and 3.
    for (size_t start = 0;;) {
        const size_t bar = titles.find('|', start);
        mItems.push_back({titles.substr(start, bar == std::string::npos ? std::string::npos : bar - start)});
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
}

void LPopupButton::AppendMenuItem(const std::string& text)
{
    mItems.push_back({text});
    ++mItemsSerial;
}

void LPopupButton::DeleteAllMenuItems()
{
    mItems.clear();
    // Items count from 1, so 0 means no choice; listeners are not told.
    LPane::SetValue(0);
    ++mItemsSerial;
}

std::string LPopupButton::GetMenuItemText(SInt32 item) const
{
    return item >= 1 && item <= CountMenuItems() ? mItems[size_t(item - 1)].text : std::string();
}

void LPopupButton::EnableMenuItem(SInt32 item, bool enabled)
{
    if (item < 1 || item > CountMenuItems() || mItems[size_t(item - 1)].enabled == enabled)
        return;
    mItems[size_t(item - 1)].enabled = enabled;
    ++mItemsSerial;
}

bool LPopupButton::IsMenuItemEnabled(SInt32 item) const
{
    return item >= 1 && item <= CountMenuItems() && mItems[size_t(item - 1)].enabled;
}
