// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/mutexlock.h"

#include <windows.h>

namespace
{
// An object of that name that cannot be opened exists all the same: someone runs.
LockTest failedOpen(DWORD error)
{
    return error == ERROR_ACCESS_DENIED ? LockTest::OtherRunning : LockTest::Unavailable;
}
} // namespace

MutexLock::~MutexLock()
{
    if (m_held)
        CloseHandle(m_held);
}

LockTest MutexLock::takeNormalLock()
{
    if (m_held)
        return LockTest::Held;
    HANDLE normal = CreateMutexW(nullptr, FALSE, NormalName);
    // Read at once, before another call can overwrite it: an existing mutex also yields a valid
    // handle, and only this code tells it from a new one.
    const DWORD created = GetLastError();
    if (!normal)
        return failedOpen(created);
    if (created == ERROR_ALREADY_EXISTS) {
        CloseHandle(normal);
        return LockTest::OtherRunning;
    }
    // NormalName is already taken here, so a second normal start during this check finds it and
    // gets OtherRunning.
    HANDLE manual = OpenMutexW(SYNCHRONIZE, FALSE, ManualName);
    const DWORD opened = GetLastError();
    // Only ERROR_FILE_NOT_FOUND shows that no manual run exists.
    if (manual || opened != ERROR_FILE_NOT_FOUND) {
        if (manual)
            CloseHandle(manual);
        CloseHandle(normal);
        return manual ? LockTest::OtherRunning : failedOpen(opened);
    }
    m_held = normal;
    return LockTest::Held;
}

void MutexLock::markManualInstance()
{
    // A run that already keeps a handle stays as it is, as m_held has room for one.
    if (!m_held)
        m_held = CreateMutexW(nullptr, FALSE, ManualName);
}
