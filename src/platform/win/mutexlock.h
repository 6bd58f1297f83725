// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/locktest.h"

// The previous-instance test on Windows: named mutexes in the session's namespace, which the
// system closes with the last handle, so a crash, a kill or the end of the session frees them.
// A normal run holds NormalName; each manual run holds a handle to ManualName, whose mere
// existence a normal start looks for, and the first free one of ManualName-1, -2, ..., which
// tells it its place among the manual runs. Win32 only, without Qt.
class MutexLock
{
public:
    static constexpr wchar_t NormalName[] = L"Local\\Kovanti";
    static constexpr wchar_t ManualName[] = L"Local\\Kovanti-manual";

    MutexLock() = default;
    ~MutexLock();
    MutexLock(const MutexLock &) = delete;
    MutexLock &operator=(const MutexLock &) = delete;

    // Held: this run keeps NormalName until it ends; calling it again while held gives Held.
    LockTest takeNormalLock();
    // Shows this run to later normal starts; other manual runs share the object.
    void markManualInstance();
    // 0 for the first manual run, 1 for one started beside it, ...; 0 when all places are taken.
    int manualPlace() const { return m_place; }

private:
    void *m_held = nullptr; // the handle this run keeps, in either mode
    void *m_placeHeld = nullptr;
    int m_place = 0;
};
