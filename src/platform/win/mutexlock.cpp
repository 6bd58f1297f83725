// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win/mutexlock.h"

#include <windows.h>

#include <string>

namespace
{
// Enough places for the manual copies an operator opens side by side.
constexpr int ManualPlaces = 16;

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
    if (m_placeHeld)
        CloseHandle(m_placeHeld);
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
    if (m_held)
        return;
    m_held = CreateMutexW(nullptr, FALSE, ManualName);
    // The first place no other manual run holds; one that ended left its place free.
    for (int place = 0; place < ManualPlaces; ++place) {
        const std::wstring name = std::wstring(ManualName) + L"-" + std::to_wstring(place + 1);
        HANDLE held = CreateMutexW(nullptr, FALSE, name.c_str());
        if (held && GetLastError() != ERROR_ALREADY_EXISTS) {
            m_placeHeld = held;
            m_place = place;
            return;
        }
        if (held)
            CloseHandle(held);
    }
}
