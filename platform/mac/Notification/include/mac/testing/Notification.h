// Test side of the Notification Manager: the records installed now, the calls made, and an
// error injected into the next install.
#pragma once

#include <mac/Notification.h>

#include <vector>

namespace mac::testing {

struct NotificationCall {
    enum Kind { kInstall, kRemove } kind;
    NMRecPtr record;
    SInt16 mark;  // the record's mark at the call
    OSErr result;
};

// Records installed and not yet removed, oldest first.
std::vector<NMRecPtr> InstalledNotifications();
// Every call since the last reset.
std::vector<NotificationCall> NotificationCalls();
// The next NMInstall answers err without installing.
void FailNextNotificationInstall(OSErr err);
// Forgets the installed records, the calls and an injected error.
void ResetNotifications();

}  // namespace mac::testing
