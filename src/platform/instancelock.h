// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>

// The previous-instance test: whether another run of the program already holds the lock.
class InstanceLock
{
public:
    virtual ~InstanceLock() = default;
    // True when another instance is running; otherwise this run takes the lock and keeps it
    // until it ends.
    virtual bool otherInstanceRunning() = 0;
};

// "kovanti.lock" in the user's runtime folder. A lock left by a crashed run is taken over;
// a lock that cannot be made at all does not keep the program from starting.
class FileInstanceLock : public InstanceLock
{
public:
    FileInstanceLock();
    bool otherInstanceRunning() override;

private:
    QLockFile m_lock;
};

class FakeInstanceLock : public InstanceLock
{
public:
    bool otherRunning = false;
    bool asked = false;
    bool otherInstanceRunning() override
    {
        asked = true;
        return otherRunning;
    }
};
