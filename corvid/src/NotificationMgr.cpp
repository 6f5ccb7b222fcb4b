/*
 * Asks for the user's attention and withdraws the request after a given time. The object is itself
 * the link of a timed task: RequestAttention sets the due time, and StopTask or OnMissed ends the
 * request when the task fires or was missed. Once the object is built, sActive and the schedule
 * change together under fMutex.
 */
#include "corvid/NotificationMgr.h"

#include <algorithm>

namespace __Corvid__ {

NotificationMgr::NotificationMgr()
{
    sActive = false;
    TimedTaskMgr::AddTask(&StopTask, DateTime(0), TimeDiff(1), this, true);
}

NotificationMgr::~NotificationMgr()
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    if (sActive)
        StopLocked();
    Remove(false);
}

void NotificationMgr::RequestAttention(uint32_t seconds)
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    if (sActive)
        StopLocked();
    if (seconds == 0)
        return;
    DateTime now = DateTime::Now();
    if (!now.IsValid())
        return;
    int64_t left = int64_t(DateTime::kMaximum) - now.Seconds();
    // The sum is capped at the largest DateTime: 10 seconds before kMaximum, a request for 60 gets
    // 10.
    DateTime stop = DateTime(now.Seconds() + std::min<int64_t>(seconds, left));
    sActive = true;
    TimedTaskMgr::TaskState state = SetTime(stop, TimeDiff(1));
    if (!state.scheduled || !PostAttentionRequest())
        StopLocked();
}

void NotificationMgr::StopLocked()
{
    SetTime(DateTime(0), TimeDiff(1));  // a due time long past cancels the stop task
    sActive = false;
    StopAttentionRequest();
}

void NotificationMgr::StopTask(DateTime, TimeDiff, TimedTaskMgr::TaskLink& link)
{
    if (auto* mgr = dynamic_cast<NotificationMgr*>(&link)) {
        kstd::scoped_mutex_lock lock(mgr->fMutex, true);
        mgr->StopLocked();
    }
}

void NotificationMgr::OnMissed(DateTime, TimeDiff)
{
    kstd::scoped_mutex_lock lock(fMutex, true);
    StopLocked();
}

} // namespace __Corvid__
