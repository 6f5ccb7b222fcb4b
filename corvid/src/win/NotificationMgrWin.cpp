// Requests for the user's attention have no visible form on Windows: nothing flashes and no hook
// is set, so posting always succeeds and stopping has nothing to take back.
#include "corvid/NotificationMgr.h"

namespace __Corvid__ {

bool NotificationMgr::PostAttentionRequest() { return true; }

void NotificationMgr::StopAttentionRequest() {}

}  // namespace __Corvid__
