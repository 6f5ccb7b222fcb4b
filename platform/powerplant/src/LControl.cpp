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
        SInt32 value = GetValue();
        BroadcastMessage(mValueMessage, &value);
    }
}

void LRadioGroupView::FinishCreateSelf()
{
    for (const auto& pane : GetSubPanes())
        if (auto* radio = dynamic_cast<LRadioButton*>(pane.get())) {
            radio->AddListener(this);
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
