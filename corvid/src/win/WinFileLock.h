// The bounded wait for a byte lock that the preferences' lock file and the shared log take.
#pragma once

#include <windows.h>

namespace __Corvid__ {

// Takes an exclusive lock of the byte at `at`, trying again every millisecond for about
// waitMilliseconds while another handle holds it. ERROR_SUCCESS when held, ERROR_LOCK_VIOLATION when
// another held it all through the wait, otherwise the error that stopped it (GetLastError too).
inline DWORD LockByteWithin(HANDLE file, const OVERLAPPED& at, int waitMilliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        OVERLAPPED range = at;
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range))
            return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION || GetTickCount() - start >= DWORD(waitMilliseconds))
            return error;
        Sleep(1);
    }
}

}  // namespace __Corvid__
