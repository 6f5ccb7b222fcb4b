// The Notification Manager as a recorder of its queue and calls.
#include <mac/Notification.h>
#include <mac/testing/Notification.h>

#include <algorithm>
#include <mutex>

namespace {

// The lists hold the callers' own pointers, not copies, so the records stay owned by whoever
// installed them. The lock covers every member.
struct State {
    std::mutex lock;
    std::vector<NMRecPtr> installed;
    std::vector<mac::testing::NotificationCall> calls;
    OSErr nextInstallError = noErr;
};

State& TheState()
{
    static State state;
    return state;
}

}  // namespace

// Checks for null first, then the type, then an injected error, and logs the call whatever the
// outcome.
OSErr NMInstall(NMRecPtr record)
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    OSErr result = noErr;
    if (!record)
        result = paramErr;
    else if (record->qType != nmType)
        result = nmTypErr;
    else if (s.nextInstallError != noErr)
        result = s.nextInstallError;
    // Any install uses up the injected error, even one already refused for a null record or wrong
    // type.
    s.nextInstallError = noErr;
    // Installing a record twice answers noErr both times but keeps one entry, so one removal is
    // enough.
    if (result == noErr && std::find(s.installed.begin(), s.installed.end(), record) == s.installed.end())
        s.installed.push_back(record);
    s.calls.push_back({mac::testing::NotificationCall::kInstall, record, record ? record->nmMark : SInt16(0), result});
    return result;
}

// Looks the record up by address. An unknown one answers qErr, and that call is logged too.
OSErr NMRemove(NMRecPtr record)
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = std::find(s.installed.begin(), s.installed.end(), record);
    OSErr result = noErr;
    if (it == s.installed.end())
        result = qErr;
    if (it != s.installed.end())
        s.installed.erase(it);
    s.calls.push_back({mac::testing::NotificationCall::kRemove, record, record ? record->nmMark : SInt16(0), result});
    return result;
}

namespace mac::testing {

std::vector<NMRecPtr> InstalledNotifications()
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    // The copy is made before the guard releases the lock.
    return s.installed;
}

std::vector<NotificationCall> NotificationCalls()
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

void FailNextNotificationInstall(OSErr err)
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.nextInstallError = err;
}

void ResetNotifications()
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.installed.clear();
    s.calls.clear();
    s.nextInstallError = noErr;
}

}  // namespace mac::testing
