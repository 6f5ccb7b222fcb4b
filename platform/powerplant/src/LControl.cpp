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
