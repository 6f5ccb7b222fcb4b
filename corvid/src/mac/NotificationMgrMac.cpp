// The attention request through the Notification Manager.
#include "corvid/NotificationMgr.h"

#include <mac/Notification.h>

#include <cstring>

namespace __Corvid__ {

namespace {

NMRec sRecord;  // all zero while no request is posted

} // namespace

bool NotificationMgr::PostAttentionRequest()
{
    sRecord.qType = nmType;
    sRecord.nmMark = 1;
    return NMInstall(&sRecord) == noErr;
}

void NotificationMgr::StopAttentionRequest()
{
    if (sRecord.qType != 0)
        NMRemove(&sRecord);
    std::memset(&sRecord, 0, sizeof sRecord);
}

} // namespace __Corvid__
