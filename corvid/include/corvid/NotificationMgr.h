// Asks for the user's attention for a limited time, through a timed task that ends the request.
#pragma once

#include "corvid/Singleton.h"
#include "corvid/TimedTaskMgr.h"

#include <kstd/mutex.h>

#include <cstdint>

namespace __Corvid__ {

class NotificationMgr : public TimedTaskMgr::TaskLink, public Singleton<NotificationMgr> {
public:
    NotificationMgr();
    ~NotificationMgr() override;

    // Asks for attention for the given seconds (stopping an active request first); 0 stops an
    // active request.
    void RequestAttention(uint32_t seconds);
    bool IsActive() const { return sActive; }

    void OnMissed(DateTime due, TimeDiff late) override;

private:
    static void StopTask(DateTime due, TimeDiff late, TimedTaskMgr::TaskLink& link);
    // Platform bodies: post the request to the system (false when it refuses), and take it back.
    bool PostAttentionRequest();
    void StopAttentionRequest();
    void StopLocked();

    kstd::mutex fMutex;
    static inline bool sActive = false;
};

} // namespace __Corvid__
